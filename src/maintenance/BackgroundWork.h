#pragma once

#include <functional>

// Runs long file work (copies of a large database) on a worker thread while
// the calling thread's event loop keeps running, so the clock goes on ticking
// and drawing. Returns when the work is done; an exception it raised is raised
// again here. The caller keeps the user from starting other work meanwhile.
namespace BackgroundWork {

void run(const std::function<void()>& work);

} // namespace BackgroundWork
