// The events the service sends to the page. The payloads come from outside the page's own code
// and stay `unknown`: each listener checks the shape it needs.

/**
 * "open-requests": paths wait in the open queue (TakeOpenRequests); no payload.
 * "close-requested": the window is to close while documents are unsaved; no payload.
 * "php-progress": bytes of the PHP runtime received so far, bare or as a one-element list.
 * "dialog-request" and "dialog-done": serve mode's file dialogs, shown by the page's own
 * chooser ({id, ...} of the request; {id} of the dialog that ended).
 */
export type EventName = 'open-requests' | 'close-requested' | 'php-progress' | 'dialog-request' | 'dialog-done';

export type EventHandler = (payload: unknown) => void;
