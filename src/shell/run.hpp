#pragma once
// The program's run, from building the application to its exit.

namespace pelko::shell {

// Builds the application and runs the event loop on the calling (main)
// thread until the program exits; answers the exit's code once every thread
// of the program has ended. When the loop cannot run, a panic ends the
// process with code 101.
int run(int argc, char** argv);

}  // namespace pelko::shell
