import { vi } from "vitest";
import type { HostEvent, PelkoHost } from "../../src/bridge/host";

/**
 * Installs a stand-in for the native host on `window`. Commands answer from
 * `answers` (null when absent; an Error rejects with its message, as the host
 * rejects with a text); `push` delivers a back-end event; `listening` counts
 * the registered listeners of a name.
 */
export function installFakeHost(answers: Record<string, unknown> = {}) {
  const invoke = vi.fn(async (cmd: string, _args?: object): Promise<unknown> => {
    const answer = answers[cmd] ?? null;
    if (answer instanceof Error) throw answer.message;
    return answer;
  });
  const listeners = new Map<string, Set<(e: HostEvent) => void>>();
  const push = (event: string, payload: unknown) => {
    for (const cb of [...(listeners.get(event) ?? [])]) cb({ event, payload });
  };
  const listening = (event: string) => listeners.get(event)?.size ?? 0;
  const host: PelkoHost = {
    core: { invoke },
    event: {
      listen: async (name, cb) => {
        // A listener of its own for each registration, as the host keeps them.
        const listener = (e: HostEvent) => cb(e);
        if (!listeners.has(name)) listeners.set(name, new Set());
        listeners.get(name)!.add(listener);
        return () => void listeners.get(name)?.delete(listener);
      },
      emit: async (name, payload) => push(name, payload),
    },
  };
  window.__PELKO__ = host;
  return { host, invoke, push, listening };
}
