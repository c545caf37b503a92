// The browser's sampling profiler around a piece of work, through the DevTools protocol that
// playwright opens for a page, and a summary of where the time went: self time per function
// (name, file and line) and its share of the busy time.

/**
 * Starts sampling the page's main thread; the returned function stops it and resolves to the
 * profile (the protocol's Profiler.Profile).
 * @param {import('playwright-core').Page} page
 * @param {number} intervalMicros time between samples
 */
export async function startCpuProfile(page, intervalMicros = 100) {
  const session = await page.context().newCDPSession(page);
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', {
    interval: intervalMicros,
  });
  await session.send('Profiler.start');
  return async () => {
    const { profile } = await session.send('Profiler.stop');
    await session.detach();
    return profile;
  };
}

/** The file name of a script URL without its directory and query, "(native)" when none. */
function scriptName(url) {
  if (!url) return '';
  const path = url.split('?')[0];
  return path.slice(path.lastIndexOf('/') + 1);
}

/**
 * Self time per function of a profile, largest first: { label, millis }. Samples are weighted
 * by the time until the next one.
 * @param {{nodes: {id: number, callFrame: {functionName: string, url: string, lineNumber: number}}[], samples: number[], timeDeltas: number[], startTime: number, endTime: number}} profile
 */
export function selfTimes(profile) {
  const labels = new Map();
  for (const node of profile.nodes) {
    const frame = node.callFrame;
    const file = scriptName(frame.url);
    const name = frame.functionName || '(anonymous)';
    labels.set(node.id, file ? `${name} ${file}:${frame.lineNumber + 1}` : name);
  }
  const totals = new Map();
  const { samples, timeDeltas } = profile;
  for (let index = 0; index < samples.length; index++) {
    // timeDeltas[i] is the time since the sample before i: the time sample i stands for is the next delta.
    const micros = index + 1 < timeDeltas.length ? timeDeltas[index + 1] : 0;
    const label = labels.get(samples[index]);
    totals.set(label, (totals.get(label) ?? 0) + micros);
  }
  return [...totals.entries()].map(([label, micros]) => ({ label, millis: micros / 1000 })).sort((a, b) => b.millis - a.millis);
}

/**
 * The lines of a summary: the busy time (everything but "(idle)"; "(program)" is the browser's
 * own work outside scripts: style, layout, painting) and the top functions by self time with
 * their shares of the busy time.
 */
export function profileSummary(profile, top = 15) {
  const times = selfTimes(profile).filter((entry) => entry.label !== '(idle)');
  const busyMillis = times.reduce((sum, entry) => sum + entry.millis, 0) || 1;
  const lines = [`busy ${busyMillis.toFixed(0)} ms of ${((profile.endTime - profile.startTime) / 1000).toFixed(0)} ms sampled`];
  for (const entry of times.slice(0, top)) {
    const share = (entry.millis / busyMillis) * 100;
    lines.push(`${share.toFixed(1).padStart(5)} %  ${entry.millis.toFixed(1).padStart(7)} ms  ${entry.label}`);
  }
  return lines;
}
