// The figures the benchmarks report of their measured rounds.

/** The middle of values once sorted; the mean of the two middle ones for an even count. */
export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

/** "median M ms (min A, max B)" of times in milliseconds, each with digits decimals. */
export function summary(values, digits = 1) {
  const round = (value) => value.toFixed(digits);
  return `median ${round(median(values))} ms (min ${round(Math.min(...values))}, max ${round(Math.max(...values))})`;
}
