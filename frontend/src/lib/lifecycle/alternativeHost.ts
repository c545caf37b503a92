// The file bridge of the alternative host: a host without native file dialogs that addresses
// files by "content://" URIs and hands the page a global object `TovrelFiles` before the page's
// scripts run. The desktop and serve mode have no such object.
//
//   TovrelFiles.open(callbackId, csvWanted)       → later __tovrelFiles(callbackId, OpenResult)
//   TovrelFiles.create(callbackId, name, text)    → later __tovrelFiles(callbackId, CreateResult)
//   TovrelFiles.write(uri, text)                  → error text, "" on success
//   TovrelFiles.read(uri)                         → JSON text {error?, name, text}
//
// Callback ids are "f" + a counter from 1. The page defines the global `__tovrelFiles`; a host
// may pass the result as an object or as its JSON text.

/** The object the alternative host provides. */
export interface TovrelFiles {
  open(callbackId: string, csvWanted: boolean): void;
  create(callbackId: string, name: string, text: string): void;
  write(uri: string, text: string): string;
  read(uri: string): string;
}

/** Answer of open: the chosen file's URI, name and content (text; data when a CSV was wanted). */
export interface HostOpenResult {
  cancelled?: boolean;
  error?: string;
  uri?: string;
  name?: string;
  text?: string;
  data?: string;
}

/** Answer of create: the new file's URI and name. */
export interface HostCreateResult {
  cancelled?: boolean;
  error?: string;
  uri?: string;
  name?: string;
}

/** Answer of read. */
export interface HostReadResult {
  error?: string;
  name: string;
  text: string;
}

interface HostGlobals {
  TovrelFiles?: unknown;
  __tovrelFiles?: (callbackId: string, result: unknown) => void;
}

const globals = globalThis as HostGlobals;

/** The host's file object, or null when the page does not run on the alternative host. */
export function filesHost(): TovrelFiles | null {
  const host = globals.TovrelFiles;
  return typeof host === 'object' && host !== null ? (host as TovrelFiles) : null;
}

/** Whether the program offers Quit (menu item, Ctrl+Q): not on the alternative host, which ends it itself. */
export const hasQuit: boolean = filesHost() === null;

let lastCallbackNo = 0;
const waiting = new Map<string, (result: unknown) => void>();

function asRecord(result: unknown): Record<string, unknown> {
  if (typeof result === 'string') {
    try {
      return asRecord(JSON.parse(result));
    } catch {
      return { error: result };
    }
  }
  return typeof result === 'object' && result !== null ? (result as Record<string, unknown>) : {};
}

/** Defines `__tovrelFiles`, through which the host answers open and create. */
function installReceiver(): void {
  if (globals.__tovrelFiles) return;
  globals.__tovrelFiles = (callbackId, result) => {
    const answer = waiting.get(callbackId);
    if (!answer) return;
    waiting.delete(callbackId);
    answer(result);
  };
}

/** Sends one request that the host answers through `__tovrelFiles`. */
function request(send: (host: TovrelFiles, callbackId: string) => void): Promise<Record<string, unknown>> {
  const host = filesHost();
  if (!host) return Promise.reject(new Error('no file host'));
  installReceiver();
  lastCallbackNo += 1;
  const callbackId = `f${lastCallbackNo}`;
  return new Promise((resolve, reject) => {
    waiting.set(callbackId, (result) => resolve(asRecord(result)));
    try {
      send(host, callbackId);
    } catch (error) {
      waiting.delete(callbackId);
      reject(error instanceof Error ? error : new Error(String(error)));
    }
  });
}

const text = (value: unknown): string | undefined => (typeof value === 'string' ? value : undefined);

/** Lets the user choose a file on the host; csvWanted asks for a CSV file (content in `data`). */
export async function hostOpen(csvWanted: boolean): Promise<HostOpenResult> {
  const answer = await request((host, id) => host.open(id, csvWanted));
  return {
    cancelled: answer.cancelled === true,
    error: text(answer.error),
    uri: text(answer.uri),
    name: text(answer.name),
    text: text(answer.text),
    data: text(answer.data),
  };
}

/** Lets the user create a file on the host, proposing name, and writes text into it. */
export async function hostCreate(name: string, content: string): Promise<HostCreateResult> {
  const answer = await request((host, id) => host.create(id, name, content));
  return {
    cancelled: answer.cancelled === true,
    error: text(answer.error),
    uri: text(answer.uri),
    name: text(answer.name),
  };
}

/** Replaces the content of the file at uri. Rejects with the host's error text. */
export function hostWrite(uri: string, content: string): void {
  const host = filesHost();
  if (!host) throw new Error('no file host');
  const error = host.write(uri, content);
  if (typeof error === 'string' && error !== '') throw new Error(error);
}

/** Reads the file at uri. Throws with the host's error text, or when its answer is not JSON. */
export function hostRead(uri: string): HostReadResult {
  const host = filesHost();
  if (!host) throw new Error('no file host');
  const answer = asRecord(host.read(uri));
  const error = text(answer.error);
  if (error) throw new Error(error);
  return { name: text(answer.name) ?? '', text: text(answer.text) ?? '' };
}
