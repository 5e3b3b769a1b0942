// Records as the back end sends them, for the browser checks to feed the page.

/** A captured notification ("system-notification-received"), with fields replaced as given. */
export function capturedNotification(fields = {}) {
  return {
    id: "n1",
    title: "New message",
    text: "hello there",
    app_name: "Discord",
    app_icon: null,
    aumid: null,
    target: null,
    priority: "normal",
    actions: null,
    timestamp: 0,
    ...fields,
  };
}
