// The document life cycle: the actions that the menus, keys, tab bar and start page call.

export { close, quit } from './close';
export { newDocument, open, openExample, save } from './files';
export { startUp, takeOpenRequests } from './startup';
export { lifecycle } from './state.svelte';
export { hasQuit } from './alternativeHost';
