// The page's side of the declared contract: the bridge sends exactly the
// commands declared as sent by the page, the page listens to exactly the events
// declared as listened to, and the declaration reads as the native test reads it.
import { readFileSync, readdirSync } from "node:fs";
import { join, relative } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { AppBridge } from "../../../src/bridge/app-bridge";
import * as contract from "../../../src/bridge/contract";
import { installFakeHost } from "../fake-host";

const SRC = join(__dirname, "../../../src");
const CONTRACT_FILE = join(SRC, "bridge/contract.ts");

/** Every page source file, by its path under src/. */
function pageSources(): Map<string, string> {
  const files = new Map<string, string>();
  const walk = (dir: string) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.name.endsWith(".ts"))
        files.set(relative(SRC, path), readFileSync(path, "utf8"));
    }
  };
  walk(SRC);
  return files;
}

/**
 * The keys of one declaration block, read from the text line by line as the
 * native test reads them: a key starts a line at the block's indent; any other
 * line at that indent is a comment or closes a multi-line entry.
 */
function keysAsText(source: string, block: string): string[] {
  const lines = source.split("\n");
  const start = lines.indexOf(`export const ${block} = {`);
  if (start < 0) throw new Error(`no block ${block}`);
  const keys: string[] = [];
  for (const line of lines.slice(start + 1)) {
    if (line === "};") return keys;
    if (!/^ {2}\S/.test(line)) continue;
    const key = /^ {2}"?([A-Za-z0-9_:/-]+)"?: /.exec(line);
    if (key) keys.push(key[1]);
    else if (!/^ {2}(\/\/|\/\*\*?|\*|[)}\]>])/.test(line)) throw new Error(`unread: ${line}`);
  }
  throw new Error(`block ${block} does not end`);
}

const sorted = (names: Iterable<string>) => [...names].sort();

function declaredWithout<T extends object>(
  blocks: T[],
  mark: "notSentByPage" | "notListenedByPage",
): string[] {
  return sorted(
    blocks.flatMap((block) =>
      Object.entries(block)
        .filter(([, declaration]) => declaration[mark] === undefined)
        .map(([name]) => name),
    ),
  );
}

afterEach(() => {
  delete window.__PELKO__;
});

describe("the declared contract", () => {
  it.each(["COMMANDS", "UNSERVED_COMMANDS", "EVENTS", "RELAYED_EVENTS"] as const)(
    "%s reads as text exactly as declared",
    (block) => {
      const source = readFileSync(CONTRACT_FILE, "utf8");
      expect(sorted(keysAsText(source, block))).toEqual(sorted(Object.keys(contract[block])));
    },
  );

  it("the bridge sends every command declared as sent by the page, and no other", async () => {
    const { invoke } = installFakeHost({});
    const bridge = new AppBridge(window);
    const notCommands = new Set(["constructor", "invoke", "listenToEvent", "broadcastEvent"]);
    const methods = Object.getOwnPropertyNames(AppBridge.prototype).filter(
      (name) => !notCommands.has(name),
    );
    for (const name of methods) {
      const method = (bridge as unknown as Record<string, (...args: unknown[]) => unknown>)[name];
      // Helpers called without a command name send none; failures are fallbacks.
      await Promise.resolve(method.call(bridge)).catch(() => {});
    }
    const sent = new Set(invoke.mock.calls.map(([cmd]) => cmd).filter((cmd) => cmd !== undefined));
    expect(sorted(sent)).toEqual(
      declaredWithout([contract.COMMANDS, contract.UNSERVED_COMMANDS], "notSentByPage"),
    );
  });

  it("no page code names a command declared as not sent by the page", () => {
    const unsent = Object.entries(contract.COMMANDS)
      .filter(([, declaration]) => declaration.notSentByPage !== undefined)
      .map(([name]) => name);
    expect(unsent).not.toEqual([]);
    const naming: string[] = [];
    for (const [path, source] of pageSources()) {
      if (path === relative(SRC, CONTRACT_FILE)) continue;
      for (const name of unsent) if (source.includes(`"${name}"`)) naming.push(`${path}: ${name}`);
    }
    expect(naming).toEqual([]);
  });

  it("the page listens to every event declared as listened to, and no other", () => {
    const listened = new Set<string>();
    for (const source of pageSources().values()) {
      for (const [, name] of source.matchAll(/\b(?:listenToEvent|listen)\(\s*"([^"]+)"/g)) {
        listened.add(name);
      }
    }
    expect(sorted(listened)).toEqual(
      declaredWithout([contract.EVENTS, contract.RELAYED_EVENTS], "notListenedByPage"),
    );
  });
});
