// The hub's one-line calculator: arithmetic by recursive descent (text is
// never run as code) and a few fixed unit and currency conversions.

class CalcError extends Error {}

/** Only blanks and tabs may stand between tokens. */
const isBlank = (ch: string) => ch === " " || ch === "\t";
const isNumberChar = (ch: string) => (ch >= "0" && ch <= "9") || ch === ".";

function checked(value: number): number {
  // Division by zero, 0 % 0 and roots of negatives end the evaluation.
  if (!Number.isFinite(value)) throw new CalcError();
  return value;
}

/**
 *   expression = term { ("+" | "-") term }
 *   term       = power { ("*" | "/" | "%") power }
 *   power      = unary [ ("**" | "^") power ]        (right to left)
 *   unary      = ("+" | "-") unary | "(" expression ")" | number
 * Signs bind tighter than powers, so -2^2 is 4.
 */
class ArithmeticParser {
  private pos = 0;

  constructor(private readonly text: string) {}

  parse(): number {
    const value = this.expression();
    this.skipBlanks();
    if (this.pos < this.text.length) throw new CalcError();
    return value;
  }

  private skipBlanks(): void {
    while (this.pos < this.text.length && isBlank(this.text[this.pos])) this.pos++;
  }

  /** Skips blanks, then consumes `token` when it comes next. */
  private accept(token: string): boolean {
    this.skipBlanks();
    if (!this.text.startsWith(token, this.pos)) return false;
    this.pos += token.length;
    return true;
  }

  private expression(): number {
    let value = this.term();
    for (;;) {
      if (this.accept("+")) value = checked(value + this.term());
      else if (this.accept("-")) value = checked(value - this.term());
      else return value;
    }
  }

  private term(): number {
    let value = this.power();
    for (;;) {
      this.skipBlanks();
      if (this.text.startsWith("**", this.pos)) return value;
      if (this.accept("*")) value = checked(value * this.power());
      else if (this.accept("/")) value = checked(value / this.power());
      else if (this.accept("%")) value = checked(value % this.power());
      else return value;
    }
  }

  private power(): number {
    const base = this.unary();
    if (this.accept("**") || this.accept("^")) return checked(base ** this.power());
    return base;
  }

  private unary(): number {
    if (this.accept("+")) return this.unary();
    if (this.accept("-")) return -this.unary();
    if (this.accept("(")) {
      const value = this.expression();
      if (!this.accept(")")) throw new CalcError();
      return value;
    }
    return this.number();
  }

  private number(): number {
    this.skipBlanks();
    const start = this.pos;
    while (this.pos < this.text.length && isNumberChar(this.text[this.pos])) this.pos++;
    const run = this.text.slice(start, this.pos);
    // Empty (a missing operand), a lone point, or more than one point.
    if (run === "" || run === "." || run.indexOf(".") !== run.lastIndexOf(".")) {
      throw new CalcError();
    }
    return Number(run);
  }
}

/** The value of an arithmetic expression, or null when it has none. */
export function evaluateArithmetic(text: string): number | null {
  try {
    return new ArithmeticParser(text).parse();
  } catch (error) {
    // A nesting too deep for the stack is as unreadable as a syntax error.
    if (error instanceof CalcError || error instanceof RangeError) return null;
    throw error;
  }
}

const ARITHMETIC_CHARS = /^[\d\s+\-*/%^().]+$/;
const OPERATOR = /[+\-*/%^]/;
const CONVERSION = /^(\d+(?:\.\d+)?)\s*([a-z]+)\s*(?:to|in|=)\s*([a-z]+)$/i;

type Format = (value: number, locale: string | undefined) => string;

// toFixed rounds the double's exact value, a tie away from zero.
const fixed =
  (digits: number): Format =>
  (value) =>
    value.toFixed(digits);
const localeNumber: Format = (value, locale) =>
  new Intl.NumberFormat(locale, { maximumFractionDigits: 3 }).format(value);

/** from → to: multiply or divide by what, how the number is printed, the unit after it. */
const CONVERSIONS: Record<string, ["*" | "/", number, Format, string]> = {
  "usd>azn": ["*", 1.7, fixed(2), "AZN"],
  "azn>usd": ["/", 1.7, fixed(2), "USD"],
  "eur>azn": ["*", 1.84, fixed(2), "AZN"],
  "azn>eur": ["/", 1.84, fixed(2), "EUR"],
  "try>azn": ["*", 0.052, fixed(2), "AZN"],
  "rub>azn": ["*", 0.018, fixed(2), "AZN"],
  "km>m": ["*", 1000, localeNumber, "m"],
  "m>km": ["/", 1000, fixed(3), "km"],
  "mb>gb": ["/", 1024, fixed(2), "GB"],
  "gb>mb": ["*", 1024, localeNumber, "MB"],
  "kg>g": ["*", 1000, localeNumber, "g"],
  "g>kg": ["/", 1000, fixed(3), "kg"],
};

/**
 * The calculator's answer, "= " and the result, or null when the text has
 * none. `locale` is the page's language, for results in the user's number
 * format.
 */
export function quickCalc(text: string, locale?: string): string | null {
  const input = text.trim();
  if (input === "" || input.length > 50) return null;

  if (ARITHMETIC_CHARS.test(input) && OPERATOR.test(input)) {
    const value = evaluateArithmetic(input);
    if (value === null) return null;
    // Rounded to 4 decimals, then the shortest text that reads back; -0 prints as 0.
    return `= ${String(Number(value.toFixed(4)) + 0)}`;
  }

  const match = CONVERSION.exec(input);
  if (!match) return null;
  const conversion = CONVERSIONS[`${match[2].toLowerCase()}>${match[3].toLowerCase()}`];
  if (!conversion) return null;
  const [op, factor, format, unit] = conversion;
  const amount = Number(match[1]);
  return `= ${format(op === "*" ? amount * factor : amount / factor, locale)} ${unit}`;
}
