import { describe, expect, it } from "vitest";
import { escapeHtml } from "../../../src/services/escape-html";
import { evaluateArithmetic, quickCalc } from "../../../src/services/quick-calc";

describe("quickCalc", () => {
  it.each([
    ["450*18", "= 8100"],
    ["10/3", "= 3.3333"],
    ["0.1+0.2", "= 0.3"],
    ["2 ** 3 ** 2", "= 512"],
    ["2^3^2", "= 512"],
    ["-2^2", "= 4"],
    ["2^-1", "= 0.5"],
    ["-5 % 3", "= -2"],
    ["(1+2)*3", "= 9"],
    ["  7 -\t2  ", "= 5"],
    // Rounded on the double's exact value: 0.00035 is a hair below the tie.
    ["0.00035+0", "= 0.0003"],
    ["0.00005*1", "= 0.0001"],
    ["-0.00001*1", "= 0"],
    ["2^70", "= 1.1805916207174113e+21"],
    ["10^20+0", "= 100000000000000000000"],
    [".5+.5", "= 1"],
    ["5.+1", "= 6"],
    ["50 usd to azn", "= 85.00 AZN"],
    ["85 AZN in USD", "= 50.00 USD"],
    ["10 eur = azn", "= 18.40 AZN"],
    ["100 try to azn", "= 5.20 AZN"],
    ["1000 rub to azn", "= 18.00 AZN"],
    ["1234 m to km", "= 1.234 km"],
    ["128 mb to gb", "= 0.13 GB"],
    ["2.5 gb to mb", "= 2,560 MB"],
    ["1.2345 kg to g", "= 1,234.5 g"],
    ["1500 g to kg", "= 1.500 kg"],
    ["5 km to m", "= 5,000 m"],
    ["1.5 KM TO M", "= 1,500 m"],
    ["5km to m", "= 5,000 m"],
    ["0.0015 km to m", "= 1.5 m"],
  ])("answers %j with %j", (input, result) => {
    expect(quickCalc(input, "en")).toBe(result);
  });

  it.each([
    "",
    "1/0",
    "0%0",
    "2 3",
    "2+",
    "(1+2",
    "1+2)",
    "1.2.3+1",
    "1 . 2",
    ".+1",
    "2(3)",
    "(-8)^(1/3)",
    "1e3+1",
    "42",
    "(5)",
    "5 azn to try",
    "5 azn to rub",
    "-5 km to m",
    "5 km to lightyears",
    "alert(1)",
    "1+".padEnd(51, "1"),
  ])("has no answer for %j", (input) => {
    expect(quickCalc(input, "en")).toBeNull();
  });

  it("formats in the page's language", () => {
    expect(quickCalc("5 km to m", "az")).toBe("= 5.000 m");
    expect(quickCalc("1.0005 kg to g", "ru")).toBe("= 1\u00a0000,5 g");
  });
});

describe("evaluateArithmetic", () => {
  it("never runs text as code and survives deep nesting", () => {
    expect(evaluateArithmetic("constructor")).toBeNull();
    expect(evaluateArithmetic(`${"(".repeat(100_000)}1${")".repeat(100_000)}`)).toBeNull();
    expect(evaluateArithmetic(`${"(".repeat(50)}1${")".repeat(50)}`)).toBe(1);
  });

  it("reports only finite results", () => {
    expect(evaluateArithmetic("10^400")).toBeNull();
    expect(evaluateArithmetic("1/(1/0)")).toBeNull();
    expect(evaluateArithmetic("2^0.5")).toBeCloseTo(Math.SQRT2, 12);
  });
});

describe("escapeHtml", () => {
  it("escapes & < > and double quotes only, & first", () => {
    expect(escapeHtml(`<a href="x">Tom & Jerry's &amp;</a>`)).toBe(
      "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry's &amp;amp;&lt;/a&gt;",
    );
  });
});
