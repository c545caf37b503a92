// The two modal questions of the shell: an alert with its message and OK, and the question
// whether to save a document (Don't save / Cancel / Save). At most one box of each kind is
// shown; a request made while one is showing waits until that box is answered, so no message
// is lost and no answer goes to the wrong caller. Every modal box on screen (these two and the
// serve-mode file chooser) is counted in `modalBoxes`, which the menus and shortcuts consult.

import { untrack } from 'svelte';

export type SaveAnswer = 'save' | 'discard' | 'cancel';

interface Pending<Answer> {
  text: string;
  answer: (value: Answer) => void;
}

/** One kind of box: the request on screen and the requests waiting behind it. */
class BoxQueue<Answer> {
  current = $state<Pending<Answer> | null>(null);
  private waiting: Pending<Answer>[] = [];

  ask(text: string): Promise<Answer> {
    return new Promise<Answer>((resolve) => {
      this.waiting.push({ text, answer: resolve });
      if (!this.current) this.showNext();
    });
  }

  /** Answers the box on screen and shows the next waiting one. */
  answer(value: Answer): void {
    const shown = this.current;
    if (!shown) return;
    this.current = null;
    shown.answer(value);
    this.showNext();
  }

  private showNext(): void {
    this.current = this.waiting.shift() ?? null;
  }
}

export const alertQueue = new BoxQueue<void>();
export const saveQuestionQueue = new BoxQueue<SaveAnswer>();

/** Shows a message with an OK button; resolves when it is closed (OK, Enter or Escape). */
export function alertBox(message: string): Promise<void> {
  return alertQueue.ask(message);
}

/** Asks whether to save; Escape and closing the box answer "cancel". */
export function askSave(question: string): Promise<SaveAnswer> {
  return saveQuestionQueue.ask(question);
}

/** The modal boxes on screen; while any is, the menus and keyboard shortcuts act on nothing behind it. */
class ModalBoxes {
  private count = $state(0);

  /** Whether a modal box is on screen. */
  get open(): boolean {
    return this.count > 0;
  }

  /**
   * Svelte attachment for a modal box's element: counts the box as open while it is mounted.
   * The count is changed untracked: the attachment runs inside an effect, and `count++` reads
   * what it writes, which would run that effect again without end.
   */
  readonly attach = (): (() => void) => {
    untrack(() => this.count++);
    return () => {
      untrack(() => this.count--);
    };
  };
}

export const modalBoxes = new ModalBoxes();
