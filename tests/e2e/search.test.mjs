// The search across documents: the start page's button and Ctrl+Shift+F, hits from recent files
// and open documents, crafted names and lines shown as text, opening a hit at its cell.
import assert from "node:assert/strict";
import { unlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { appTest } from "./lib/app.mjs";
import { callService } from "./lib/server.mjs";
import { tabNames } from "./lib/ui.mjs";
import { until, untilText } from "./lib/wait.mjs";

/** A notebook whose matching SQL cell comes after many text lines, so opening it must scroll. */
function longNotebook() {
  const filler = Array.from(
    { length: 80 },
    (_, index) => `Line ${index + 1} of the introduction.`,
  ).join("\n\n");
  return `# Customers\n\n${filler}\n\n\`\`\`sql\nSELECT name FROM kunden WHERE city = 'Bern';\n\`\`\`\n`;
}

appTest(
  "searching recent files lists their hits as text and opens a hit at its cell with the ring",
  {},
  async (app) => {
    const shop = join(app.filesDir, "shop.tovrel");
    // A file name and a line that would be markup if they were put into the page as HTML.
    const crafted = join(
      app.filesDir,
      "<img src=x onerror=window.pwned=1>.tovrel",
    );
    const gone = join(app.filesDir, "gone.tovrel");
    writeFileSync(shop, longNotebook());
    writeFileSync(
      crafted,
      "# <b>Bold</b>\n\nThe <img src=y onerror=window.pwned=2> kunden list.\n",
    );
    writeFileSync(gone, "# Gone\n\nkunden were here\n");
    for (const path of [gone, crafted, shop])
      await callService(app.server, "AddRecent", path, "");

    const page = await app.openPage();
    await page.getByRole("button", { name: /Search in documents/ }).click();
    const dialog = page.getByRole("dialog", { name: "Search in documents" });
    await dialog.waitFor();
    await untilText(dialog.locator(".results"), /Type to search/);
    await page.keyboard.type("KUNDEN");
    const documents = dialog.locator("section.document");
    await until(
      async () => (await documents.count()) === 3,
      "three documents with hits",
    );

    const craftedBlock = documents.filter({
      hasText: "<img src=x onerror=window.pwned=1>.tovrel",
    });
    await untilText(
      craftedBlock.locator(".head"),
      /^<img src=x onerror=window\.pwned=1>\.tovrel\s*<b>Bold<\/b>\s*1 hit$/,
    );
    await untilText(
      craftedBlock.locator(".hit"),
      /^3\s*The <img src=y onerror=window\.pwned=2> kunden list\.$/,
    );
    assert.equal(
      await dialog.locator("img, b").count(),
      0,
      "no markup from names or lines",
    );
    assert.deepEqual(await dialog.locator("mark").allTextContents(), [
      "kunden",
      "kunden",
      "kunden",
    ]);
    assert.equal(
      await page.evaluate(() => /** @type {any} */ (window).pwned),
      undefined,
    );

    // Enter opens the selected (first) hit: the newest recent file, scrolled to its SQL cell.
    await untilText(documents.first().locator(".name"), "shop.tovrel");
    await page.keyboard.press("Enter");
    await dialog.waitFor({ state: "detached" });
    await page.getByRole("tab", { name: "shop.tovrel" }).waitFor();
    const found = page.locator(".cell-revealed");
    await found.waitFor();
    assert.match((await found.textContent()) ?? "", /FROM kunden/);
    await until(
      async () =>
        found.evaluate((element) => {
          const box = element.getBoundingClientRect();
          return box.top >= 0 && box.bottom <= window.innerHeight;
        }),
      "the found cell scrolled into view",
    );
    await until(
      async () => (await page.locator(".cell-revealed").count()) === 0,
      "the ring goes away",
    );

    // Ctrl+Shift+F opens the dialog again with the query selected; the open document is searched
    // as open (with its unsaved text), the file of the deleted hit shows the open error only.
    await page.keyboard.press("Control+Shift+F");
    await dialog.waitFor();
    assert.equal(await dialog.getByRole("searchbox").inputValue(), "KUNDEN");
    assert.equal(
      await dialog
        .getByRole("searchbox")
        .evaluate(
          (input) =>
            /** @type {HTMLInputElement} */ (input).selectionEnd -
            /** @type {HTMLInputElement} */ (input).selectionStart,
        ),
      6,
    );
    await until(
      async () => (await documents.count()) === 3,
      "three documents again",
    );
    await untilText(
      documents.first().locator(".head"),
      /shop\.tovrel\s*Customers\s*open\s*1 hit/,
    );

    unlinkSync(gone);
    await documents.filter({ hasText: "gone.tovrel" }).locator(".hit").click();
    await dialog.waitFor({ state: "detached" });
    await page.getByRole("alertdialog").waitFor();
    assert.match(
      (await page.getByRole("alertdialog").textContent()) ?? "",
      /gone\.tovrel/,
    );
    await page.getByRole("alertdialog").getByRole("button").click();
    assert.deepEqual(await tabNames(page), ["shop.tovrel"]);
  },
);

appTest(
  "a query that is no pattern and matches nothing says so, and Escape closes",
  {},
  async (app) => {
    const notes = join(app.filesDir, "notes.tovrel");
    writeFileSync(notes, "# Notes\n\nprice a+b\n");
    await callService(app.server, "AddRecent", notes, "");
    const page = await app.openPage();
    await page.getByRole("region", { name: "Recent files" }).waitFor();
    await page.keyboard.press("Control+Shift+F");
    const dialog = page.getByRole("dialog", { name: "Search in documents" });
    await dialog.waitFor();
    await page.keyboard.type("a+b");
    await untilText(dialog.locator(".hit"), /^3\s*price a\+b$/);
    await dialog.getByRole("searchbox").fill("(x");
    await untilText(dialog.locator(".results"), "No matches");
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
  },
);
