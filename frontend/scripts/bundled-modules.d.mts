import type { Plugin } from 'vite';

/** Where the list of shipped module ids lives, relative to the front end's root folder. */
export declare const bundledModulesPath: string;
/** The ids of the modules that a rendered chunk really contains. */
export declare function shippedModuleIds(modules: Record<string, { renderedLength: number }>): string[];
/** Records the ids of the modules shipped in the bundle for the licence list. */
export declare function bundledModules(): Plugin;
