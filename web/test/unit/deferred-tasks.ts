/** Work deferred to the end of the task, run when the test ends the task. */
export function deferredTasks() {
  const tasks: (() => void)[] = [];
  return {
    defer: (task: () => void) => void tasks.push(task),
    endTask: () => tasks.splice(0).forEach((task) => task()),
  };
}
