#pragma once

namespace pelko::shell {

// Builds the application and runs the event loop on the calling (main)
// thread. Returns only when the loop cannot run, after a panic that ends the
// process with code 101.
void run(int argc, char** argv);

}  // namespace pelko::shell
