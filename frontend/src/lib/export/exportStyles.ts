// The style sheet of the exported page, written into the page itself: the app's light colours on
// screen and on paper, code in a light box so it prints, tables that break across pages with
// their header repeated, and no cell split between pages where it fits on one.

export const exportStyles = `
:root {
  --bg: #f7f7f5;
  --bg-2: #fff;
  --bg-3: #eeeeea;
  --text: #1d1e22;
  --text-2: #5d6068;
  --text-3: #8a8d95;
  --border: #dcdcd6;
  --accent: #b4511f;
  --danger: #b42318;
  --danger-soft: #fdecea;
  --ok: #1f7a3d;
  --warn: #9a6200;
  --warn-soft: #fff4dc;
  --code-bg: #f4f4f1;
  --radius: 8px;
  --font-ui: system-ui, -apple-system, 'Segoe UI', Roboto, Ubuntu, Cantarell, 'Noto Sans', 'Helvetica Neue', Arial, sans-serif;
  --font-mono: ui-monospace, 'SFMono-Regular', 'Cascadia Mono', 'DejaVu Sans Mono', Menlo, Consolas, 'Liberation Mono', monospace;
  color-scheme: light;
}
* { box-sizing: border-box; }
html { background: var(--bg); }
body {
  max-width: 920px;
  margin: 0 auto;
  padding: 32px 28px 48px;
  color: var(--text);
  font-family: var(--font-ui);
  font-size: 15.5px;
  line-height: 1.6;
}
.page-head {
  margin-bottom: 28px;
  padding-bottom: 12px;
  border-bottom: 1px solid var(--border);
  color: var(--text-2);
  font-size: 13px;
}
.page-head .document { color: var(--text); font-size: 14px; font-weight: 600; }
.page-head p { margin: 4px 0 0; }
.cells { display: flex; flex-direction: column; gap: 18px; }
.text-cell { overflow-wrap: break-word; }
.text-cell > :first-child { margin-top: 0; }
.text-cell > :last-child { margin-bottom: 0; }
.text-cell p, .text-cell ul, .text-cell ol, .text-cell blockquote, .text-cell pre, .text-cell table { margin: 0 0 0.75em; }
.text-cell h1, .text-cell h2, .text-cell h3, .text-cell h4, .text-cell h5, .text-cell h6 {
  margin: 1.1em 0 0.5em;
  font-weight: 700;
  line-height: 1.25;
}
.text-cell h1 { font-size: 1.9em; }
.text-cell h2 { font-size: 1.45em; }
.text-cell h3 { font-size: 1.2em; }
.text-cell h4, .text-cell h5, .text-cell h6 { font-size: 1em; }
.text-cell .link { color: var(--accent); text-decoration: underline; text-underline-offset: 2px; }
.text-cell .address { color: var(--text-2); font-size: 0.9em; overflow-wrap: anywhere; }
.text-cell ul, .text-cell ol { padding-left: 1.6em; }
.text-cell li + li { margin-top: 0.2em; }
.text-cell li.task { list-style: none; }
.text-cell li.task > input, .text-cell li.task > p > input { margin: 0 0.45em 0 -1.4em; vertical-align: -0.1em; }
.text-cell code {
  padding: 0.1em 0.35em;
  border: 1px solid var(--border);
  border-radius: 4px;
  background: var(--bg-3);
  font-family: var(--font-mono);
  font-size: 0.88em;
}
.text-cell pre {
  padding: 12px 14px;
  border: 1px solid var(--border);
  border-radius: var(--radius);
  background: var(--code-bg);
  white-space: pre-wrap;
  overflow-wrap: anywhere;
}
.text-cell pre code { padding: 0; border: none; background: none; font-size: 13.5px; }
.text-cell blockquote {
  padding: 6px 14px;
  border-left: 3px solid var(--accent);
  border-radius: 0 6px 6px 0;
  background: var(--bg-3);
  color: var(--text-2);
}
.text-cell table { border-collapse: collapse; }
.text-cell th, .text-cell td { padding: 5px 12px; border: 1px solid var(--border); text-align: left; }
.text-cell th { background: var(--bg-3); font-weight: 600; }
.text-cell img { max-width: 100%; border-radius: 6px; }
.text-cell hr { margin: 1.2em 0; border: none; border-top: 1px solid var(--border); }
.image-left-out {
  display: inline-block;
  padding: 2px 8px;
  border: 1px dashed var(--border);
  border-radius: 6px;
  color: var(--text-2);
  font-size: 0.9em;
}
.code-cell {
  border: 1px solid var(--border);
  border-radius: var(--radius);
  background: var(--bg-2);
  overflow: hidden;
}
.code-cell.status-error { border-color: var(--danger); }
.cell-head {
  display: flex;
  flex-wrap: wrap;
  align-items: center;
  gap: 8px;
  padding: 5px 12px;
  border-bottom: 1px solid var(--border);
  background: var(--bg-3);
  color: var(--text-2);
  font-size: 12.5px;
}
.cell-head .lang { color: var(--text); font-weight: 600; letter-spacing: 0.02em; }
.cell-head .exec-no, .cell-head .info { font-family: var(--font-mono); }
.marker {
  padding: 0 8px;
  border: 1px solid var(--text-3);
  border-radius: 9px;
  font-size: 11.5px;
  line-height: 17px;
  white-space: nowrap;
}
.marker.stale { border-color: var(--warn); color: var(--warn); background: var(--warn-soft); }
.marker.not-run { color: var(--text-2); }
.cell-note { padding: 6px 14px; border-bottom: 1px solid var(--border); color: var(--text-2); font-size: 12.5px; font-style: italic; }
.cell-note.page-note { border-top: 1px solid var(--border); border-bottom: none; }
.source {
  margin: 0;
  padding: 10px 14px;
  background: var(--code-bg);
  font-family: var(--font-mono);
  font-size: 13px;
  line-height: 1.55;
  white-space: pre-wrap;
  overflow-wrap: anywhere;
  tab-size: 4;
}
.code-cell.status-stale .output, .code-cell.status-skipped .output { opacity: 0.7; }
.output {
  display: flex;
  flex-direction: column;
  gap: 6px;
  padding: 10px 14px 12px;
  border-top: 1px solid var(--border);
  font-size: 13.5px;
}
.table-box { max-width: 100%; overflow-x: auto; font-family: var(--font-ui); white-space: normal; }
.table-box table {
  border-collapse: collapse;
  font-size: 13px;
  line-height: 1.45;
}
.table-box th, .table-box td {
  padding: 4px 10px;
  border: 1px solid var(--border);
  text-align: left;
  vertical-align: top;
}
.table-box th { background: var(--bg-3); font-weight: 600; }
.table-box td.number { text-align: right; font-variant-numeric: tabular-nums; }
.table-box td.null, .table-box td.blob { color: var(--text-3); font-style: italic; }
.meta, .done { color: var(--text-2); font-size: 12.5px; }
.done::first-letter { color: var(--ok); }
.note { color: var(--text-2); font-size: 12.5px; }
.warning { color: var(--warn); font-size: 12.5px; white-space: pre-wrap; overflow-wrap: anywhere; }
.printed, .value.block {
  margin: 0;
  font-family: var(--font-mono);
  font-size: 12.5px;
  line-height: 1.5;
  white-space: pre-wrap;
  overflow-wrap: anywhere;
}
.logs { display: flex; flex-direction: column; gap: 3px; }
.entry { font-family: var(--font-mono); font-size: 12.5px; line-height: 1.5; white-space: pre-wrap; overflow-wrap: anywhere; }
.entry.ruled { padding: 1px 0 1px 10px; border-left: 2px solid var(--border); }
.entry.level-warn { border-left-color: var(--warn); background: var(--warn-soft); color: var(--warn); }
.entry.level-error { border-left-color: var(--danger); background: var(--danger-soft); color: var(--danger); }
.entry.level-debug { color: var(--text-2); }
.value.number { color: #2f6fd6; }
.value.literal { color: var(--accent); }
.value.function { color: var(--text-2); font-style: italic; }
.value.error { color: var(--danger); }
.error-box {
  padding: 9px 12px;
  border: 1px solid #f0c4bf;
  border-left: 3px solid var(--danger);
  border-radius: 6px;
  background: var(--danger-soft);
  font-size: 13.5px;
}
.error-title { margin-bottom: 2px; color: var(--danger); font-weight: 600; }
.error-detail { white-space: pre-wrap; overflow-wrap: anywhere; }
.error-statement {
  margin: 7px 0 0;
  padding: 6px 9px;
  border-radius: 5px;
  background: var(--bg-2);
  font-family: var(--font-mono);
  font-size: 12.5px;
  white-space: pre-wrap;
  overflow-wrap: anywhere;
}
.page-foot { margin-top: 36px; padding-top: 10px; border-top: 1px solid var(--border); color: var(--text-3); font-size: 12px; }
@media print {
  html, body { background: #fff; }
  body { max-width: none; padding: 0; font-size: 11pt; }
  .code-cell { break-inside: avoid; border-color: #bbb; }
  .table-box { overflow: visible; }
  .table-box thead { display: table-header-group; }
  .table-box tr { break-inside: avoid; }
  .text-cell h1, .text-cell h2, .text-cell h3 { break-after: avoid; }
  .source, .text-cell pre, .cell-head, .table-box th, .error-box, .marker {
    -webkit-print-color-adjust: exact;
    print-color-adjust: exact;
  }
}
`;
