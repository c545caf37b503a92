// Images picked for a text cell are stored inside the document as data addresses:
// ![name](data:image/...;base64,...), where name is the file name without its last extension.

/**
 * The alternative text for a picked file: its name without the last extension, "[" and "]"
 * (which would end the text early), and without white space left at either end by them.
 */
export function imageAltText(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  const stem = dot > 0 ? fileName.slice(0, dot) : fileName;
  return stem.replace(/[[\]]/g, '').trim();
}

/** The Markdown that shows a picked image. */
export function imageMarkdown(fileName: string, dataAddress: string): string {
  return `![${imageAltText(fileName)}](${dataAddress})`;
}

/** Reads a file as a data address; rejects when the file cannot be read. */
export function readAsDataAddress(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === 'string') resolve(reader.result);
      else reject(new Error('the file was not read as a data address'));
    };
    reader.onerror = () => reject(reader.error ?? new Error('the file could not be read'));
    reader.readAsDataURL(file);
  });
}
