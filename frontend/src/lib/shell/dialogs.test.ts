import { describe, expect, it } from 'vitest';
import { alertBox, alertQueue, askSave, modalBoxes, saveQuestionQueue } from './dialogs.svelte';

describe('dialogs', () => {
  it('shows one save question at a time and answers each caller in turn', async () => {
    const first = askSave('Save A?');
    const second = askSave('Save B?');
    expect(saveQuestionQueue.current?.text).toBe('Save A?');
    saveQuestionQueue.answer('discard');
    expect(saveQuestionQueue.current?.text).toBe('Save B?');
    saveQuestionQueue.answer('cancel');
    expect(saveQuestionQueue.current).toBeNull();
    expect(await first).toBe('discard');
    expect(await second).toBe('cancel');
  });

  it('keeps alerts apart from save questions', async () => {
    const question = askSave('Save?');
    const alert = alertBox('Could not save');
    expect(alertQueue.current?.text).toBe('Could not save');
    alertQueue.answer();
    await alert;
    expect(saveQuestionQueue.current?.text).toBe('Save?');
    saveQuestionQueue.answer('save');
    expect(await question).toBe('save');
  });

  it('counts a modal box as open until the last one on screen is removed', () => {
    expect(modalBoxes.open).toBe(false);
    const removeChooser = modalBoxes.attach();
    const removeAlert = modalBoxes.attach();
    removeChooser();
    expect(modalBoxes.open).toBe(true);
    removeAlert();
    expect(modalBoxes.open).toBe(false);
  });
});
