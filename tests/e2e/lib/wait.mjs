// Waiting for the page to reach a state, for checks that playwright-core's locators cannot
// express by themselves. Deadlines only bound the wait; they never assert a duration.

/**
 * Calls check until it returns a value other than undefined/false, and returns that value;
 * throws message (with the last value seen) when the deadline passes first.
 * @template T
 * @param {() => Promise<T | undefined | false> | T | undefined | false} check
 * @param {string} message what was awaited, for the error
 * @param {number} [timeout] milliseconds
 * @returns {Promise<T>}
 */
export async function until(check, message, timeout = 10_000) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last !== undefined && last !== false) return /** @type {T} */ (last);
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting: ${message} (last: ${String(last)})`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/**
 * Waits until the locator's text content equals (string) or matches (RegExp) expected.
 * @param {import('playwright-core').Locator} locator
 * @param {string | RegExp} expected
 */
export async function untilText(locator, expected, timeout = 10_000) {
  let text = '';
  await until(
    async () => {
      text = ((await locator.textContent({ timeout: 1_000 })) ?? '').trim();
      return typeof expected === 'string' ? text === expected : expected.test(text);
    },
    `text ${expected} in ${locator} (was ${JSON.stringify(text)})`,
    timeout,
  );
}
