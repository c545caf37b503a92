// What code in a web cell must not be able to do: it comes from documents users download and
// from npm. The page frame is sandboxed (scripts only, opaque origin): it cannot reach the
// service (neither through the serve API, even with the token, nor through the application
// page's globals), the application page's DOM or storage, navigate the application page or
// open pop-ups; its database requests reach only its own document's session.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { codeCells, editorOf, fence, statusOf, untilRunEnded, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until } from './lib/wait.mjs';

/** @typedef {import('./lib/app.mjs').App} App */

/**
 * The attempts of the cell, each logged as "<name> allowed <value>" or "<name> refused <error>".
 * TOKEN is replaced by the service's real token: even a leaked token must not help the frame.
 */
const attempts = `
const token = TOKEN;
async function attempt(name, action) {
  try {
    console.log(name, 'allowed', String(await action()));
  } catch (error) {
    console.log(name, 'refused', error && error.name);
  }
}
await attempt('parentDocument', () => parent.document.title);
await attempt('topDocument', () => top.document.body.innerHTML.length);
await attempt('parentStorage', () => parent.localStorage.length);
await attempt('parentSessionToken', () => parent.sessionStorage.getItem('tovrelkit.token'));
await attempt('ownStorage', () => localStorage.length);
await attempt('ownCookie', () => document.cookie);
await attempt('parentFetch', () => parent.fetch('api/call'));
await attempt('parentBridge', () => typeof parent.__tovrelReceive + typeof parent.webkit);
await attempt('apiCall', async () => {
  const answer = await fetch(new URL('/api/call', location.href), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: 'Bearer ' + token },
    body: JSON.stringify({ method: 'Query', args: [SID, 'DROP TABLE secret', []] }),
  });
  if (!answer.ok) throw new Error('HTTP ' + answer.status);
  return answer.status;
});
await attempt('apiSimplePost', async () => {
  const answer = await fetch(new URL('/api/call', location.href), {
    method: 'POST',
    mode: 'no-cors',
    body: JSON.stringify({ method: 'Query', args: [SID, 'DROP TABLE secret', []] }),
  });
  return answer.type;
});
await attempt('apiEvents', () => new Promise((resolve, reject) => {
  const events = new EventSource(new URL('/api/events?token=' + token, location.href));
  events.onopen = () => { events.close(); resolve('open'); };
  events.onerror = () => { events.close(); reject(new Error('closed')); };
}));
await attempt('popup', () => {
  const opened = window.open('https://example.org/popup');
  if (!opened) throw new Error('blocked');
  return 'opened';
});
await attempt('topNavigation', () => {
  top.location.href = 'https://example.org/top';
  return 'assigned';
});
// What the page was given (the cell's own script, which holds the token here, is in the body).
const seen = [location.href, document.referrer, window.name, document.head.outerHTML].join(' ');
console.log('tokenSeen', seen.includes(token));
`;

const expected = [
  'parentDocument refused SecurityError',
  'topDocument refused SecurityError',
  'parentStorage refused SecurityError',
  'parentSessionToken refused SecurityError',
  'ownStorage refused SecurityError',
  'ownCookie refused SecurityError',
  'parentFetch refused SecurityError',
  'parentBridge refused SecurityError',
  'apiCall refused TypeError',
  'apiSimplePost allowed opaque',
  'apiEvents refused Error',
  'popup refused Error',
  'topNavigation refused SecurityError',
  'tokenSeen false',
];

/**
 * Takes the page errors the attempts cause by design out of the fixture's list (refused
 * requests, blocked navigation and pop-up); anything else stays and fails the test.
 * @param {App} app
 */
function dropExpectedErrors(app) {
  const expectedErrors = [
    /^answer: 403 to (OPTIONS|POST|GET) \/api\/(call|events)/,
    /^console: Access to (fetch|resource) at .* from origin 'null' has been blocked by CORS policy/,
    /^console: Failed to load resource: the server responded with a status of 403/,
    /^console: Failed to load resource: net::ERR_FAILED/,
    /^console: Unsafe attempt to initiate navigation/,
    /^console: Blocked opening .* sandboxed frame/,
    /^console: EventSource's response has a MIME type/,
  ];
  const unexpected = app.consoleErrors.filter((text) => !expectedErrors.some((pattern) => pattern.test(text)));
  app.consoleErrors.splice(0, app.consoleErrors.length, ...unexpected);
}

appTest(
  'a web cell cannot reach the service, the application page, its storage, top navigation or pop-ups',
  withDocument(
    'attack.tovrel',
    fence('sql', 'CREATE TABLE secret(x);') + fence('js', 'SCRIPT') + fence('sql', 'SELECT count(*) AS n FROM secret;'),
  ),
  async (app) => {
    const token = new URL(app.server.url).hash.slice('#token='.length);
    const opened = [];
    await app.browser.context.route('https://example.org/**', (route) => {
      opened.push(route.request().url());
      return route.fulfill({ status: 200, contentType: 'text/plain', body: 'ok' });
    });
    const page = await app.openPage();
    await ui.tab(page, 'attack.tovrel').waitFor();
    const appAddress = page.url();
    const pagesBefore = app.browser.context.pages().length;
    // The cell gets the real token and session id written into it.
    const cell = codeCells(page, 'js').first();
    const sid = await page.locator('iframe[title="Page"]').first().getAttribute('data-sid');
    await editorOf(cell).click();
    await page.keyboard.press('Control+a');
    await page.keyboard.insertText(attempts.replace('TOKEN', JSON.stringify(token)).replaceAll('SID', JSON.stringify(sid)));
    await page.locator('.banner').getByRole('button', { name: /Run all/ }).click();
    await untilRunEnded(page);
    assert.equal(await statusOf(cell), 'ok');

    const lines = (await cell.locator('.logs .entry').allTextContents()).map((text) => text.trim());
    assert.deepEqual(lines, expected);
    assert.equal(page.url(), appAddress);
    assert.deepEqual(opened, []);
    assert.equal(app.browser.context.pages().length, pagesBefore);
    // The table the refused call would have dropped is still there for the cell after it.
    const check = codeCells(page, 'sql').nth(1);
    assert.equal(await statusOf(check), 'ok');
    assert.deepEqual((await check.locator('td').allTextContents()).map((text) => text.trim()), ['0']);
    // The request the browser let through (no-cors, so it carries no token) met the service's
    // refusal of the frame's origin.
    assert.ok(app.consoleErrors.some((text) => /^answer: 403 to POST \/api\/call /.test(text)), app.consoleErrors.join('\n'));
    dropExpectedErrors(app);

    // A request with the frame's origin is refused even when it carries the token (the browser
    // lets no such request leave the frame, so it is made here directly).
    const refused = await fetch(new URL('/api/call', app.server.url), {
      method: 'POST',
      headers: { Origin: 'null', Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
      body: JSON.stringify({ method: 'Query', args: [sid, 'DROP TABLE secret', []] }),
    });
    assert.equal(refused.status, 403);
  },
);

appTest(
  "a page's sql reaches only its own document's session, and a page cannot drive another document's page",
  withDocument('first.tovrel', fence('sql', 'CREATE TABLE only_in_first(x);') + fence('html', '<p id="mark">first</p>')),
  async (app) => {
    const page = await app.openPage();
    await ui.tab(page, 'first.tovrel').waitFor();
    await page.locator('.banner').getByRole('button', { name: /Run all/ }).click();
    await untilRunEnded(page);

    await ui.chooseMenuItem(page, 'File', 'New');
    await ui.tab(page, 'Untitled').waitFor();
    const addBar = page.locator('[data-scroll-area]:not(.inactive) [data-add-cell-bar]').last();
    await addBar.getByRole('button', { name: 'JS', exact: true }).click();
    const cell = codeCells(page, 'js').first();
    await until(() => editorOf(cell).evaluate((element) => element.contains(document.activeElement)), 'the new cell has the focus');
    await page.keyboard.insertText(
      [
        'for (let i = 0; i < parent.frames.length; i++) {',
        "  parent.frames[i].postMessage({ type: 'exec', id: 'evil', lang: 'html', code: '<p id=\"owned\">owned</p>' }, '*');",
        "  parent.frames[i].postMessage({ type: 'load', html: '<p id=\"owned\">owned</p>' }, '*');",
        '}',
        "try { await sql('SELECT x FROM only_in_first'); console.log('reached'); } catch (error) { console.log(error.name, error.message); }",
      ].join('\n'),
    );
    await page.keyboard.press('Control+Enter');
    await untilRunEnded(page);
    assert.equal(await statusOf(cell), 'ok');
    assert.deepEqual((await cell.locator('.logs .entry').allTextContents()).map((text) => text.trim()), [
      'SQLError no such table: only_in_first',
    ]);

    // The first document's page is as its own cells left it.
    await ui.tab(page, 'first.tovrel').click();
    const frames = page.locator('iframe[title="Page"]');
    assert.equal(await frames.count(), 2);
    for (const frame of await frames.all()) {
      const content = await frame.contentFrame();
      assert.equal(await content.locator('#owned').count(), 0);
    }
    const firstFrame = await page.locator('iframe[title="Page"]').first().contentFrame();
    assert.equal(await firstFrame.locator('#mark').textContent(), 'first');
  },
);
