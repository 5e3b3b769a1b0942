// Terminals a user types in beside the program, and where the keyboard is.
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { findWindow, until, windowBox } from "./pelko.mjs";
import { centre } from "./pointer.mjs";

/** A terminal running `cat > file`: what is typed into it lands in the file. */
export async function openTerminal(t, title, geometry) {
  const folder = mkdtempSync(join(tmpdir(), "pelko-terminal-"));
  const file = join(folder, "typed");
  const xterm = spawn(
    "xterm",
    ["-T", title, "-geometry", geometry, "-e", "sh", "-c", 'exec cat >"$0"', file],
    {
      stdio: "ignore",
    },
  );
  t.after(() => {
    xterm.kill();
    rmSync(folder, { recursive: true, force: true });
  });
  const id = await findWindow(["--onlyvisible", "--name", `^${title}$`]);
  return {
    title,
    id,
    // Asked anew each time: a tiling manager moves a terminal when another opens.
    centre: () => centre(windowBox(id)),
    typed: () => (existsSync(file) ? readFileSync(file, "utf8") : ""),
  };
}

/** The window that has the keyboard, as xdotool names it (decimal). */
export function focusedWindow() {
  return execFileSync("xdotool", ["getwindowfocus"], { encoding: "utf8" }).trim();
}

/**
 * Waits until the keyboard is back on the terminal, then types a line and
 * waits for it in the terminal's file: the keys went where the user left them.
 */
export async function typeInto(terminal, line) {
  await until(() => focusedWindow() === terminal.id, `the keyboard on ${terminal.title}`);
  execFileSync("xdotool", ["type", "--delay", "20", line]);
  execFileSync("xdotool", ["key", "Return"]);
  await until(
    () => terminal.typed().includes(`${line}\n`),
    `"${line}" typed into ${terminal.title}`,
  );
}
