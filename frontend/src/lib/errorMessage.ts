// The one way the page turns a rejected call or a thrown value into text for the user.

/** The message of an Error, or any other thrown value as text. */
export function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
