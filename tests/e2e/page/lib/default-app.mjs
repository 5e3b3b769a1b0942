// A fake default application for the checks that look at what the program
// hands to the desktop's default programs (a file's opener, the browser).
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

/**
 * XDG folders below root in which a fake program is the default application
 * for each of mimeTypes; it writes each argument it gets (exec: the desktop
 * entry's field code for them) as a line of a file. Answers the environment
 * that points a program at those folders, and `opened()`, the lines so far.
 */
export function fakeDefaultApp(root, mimeTypes, exec = "%F") {
  const share = join(root, "share");
  const config = join(root, "config");
  const marker = join(root, "opened");
  mkdirSync(join(share, "applications"), { recursive: true });
  mkdirSync(config, { recursive: true });
  const program = join(root, "program");
  writeFileSync(program, `#!/bin/sh\nfor arg; do printf '%s\\n' "$arg"; done >> '${marker}'\n`);
  chmodSync(program, 0o755);
  writeFileSync(
    join(share, "applications", "pelko-test-default.desktop"),
    "[Desktop Entry]\nType=Application\nName=Test Default\nNoDisplay=true\n" +
      `Exec="${program}" ${exec}\nMimeType=${mimeTypes.join(";")};\n`,
  );
  writeFileSync(
    join(config, "mimeapps.list"),
    "[Default Applications]\n" +
      mimeTypes.map((type) => `${type}=pelko-test-default.desktop\n`).join(""),
  );
  return {
    env: { XDG_DATA_DIRS: `${share}:/usr/local/share:/usr/share`, XDG_CONFIG_HOME: config },
    opened: () =>
      existsSync(marker) ? readFileSync(marker, "utf8").split("\n").filter(Boolean) : [],
  };
}
