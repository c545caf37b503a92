// Request numbering for views that ask the service again whenever their inputs change: every
// change takes a new number, and an answer is shown only while its number is still the latest.
// A slow answer for an earlier state, table, sort or page therefore never replaces the answer
// for what the user looks at now, whatever order the answers arrive in.

export class LatestRequest {
  #latest = 0;

  /** Takes the next number: from now on, answers to every earlier number are stale. */
  begin(): number {
    this.#latest += 1;
    return this.#latest;
  }

  /** Whether an answer to the request with this number is still wanted. */
  isLatest(ticket: number): boolean {
    return ticket === this.#latest;
  }
}
