// The data panel's service methods over the bridge.

import { bridge } from '../bridge';
import type { DataService } from './dataPanel.svelte';

export const bridgeDataService: DataService = {
  schema: (sid, state) => bridge().call('Schema', sid, state),
  browse: (sid, state, table, sortColumn, descending, offset, limit) =>
    bridge().call('Browse', sid, state, table, sortColumn, descending, offset, limit),
  console: (sid, state, sql) => bridge().call('Console', sid, state, sql),
};
