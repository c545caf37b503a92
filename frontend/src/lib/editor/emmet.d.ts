// Types of the parts of the abbreviation expander (emmet) that the editor uses. The package
// ships full declarations, but its package.json "exports" does not point to them, so the
// compiler cannot find them on its own.

declare module 'emmet' {
  export type SyntaxType = 'markup' | 'stylesheet';

  export interface ExtractedAbbreviation {
    abbreviation: string;
    location: number;
    start: number;
    end: number;
  }

  export interface UserConfig {
    type?: SyntaxType;
    syntax?: string;
    options?: {
      'output.field'?: (index: number, placeholder: string) => string;
      'output.text'?: (text: string) => string;
    };
  }

  /** Expands an abbreviation; throws for text that is no valid abbreviation. */
  export default function expand(abbreviation: string, config?: UserConfig): string;

  /** The abbreviation that ends at `position` of `line`, if any. */
  export function extract(
    line: string,
    position?: number,
    options?: { type?: SyntaxType; lookAhead?: boolean },
  ): ExtractedAbbreviation | undefined;

  /** The full configuration of a syntax, including its snippets (name -> abbreviation). */
  export function resolveConfig(config: UserConfig): { snippets: Record<string, string> };
}
