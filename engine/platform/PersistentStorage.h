#pragma once
/// Makes files written to the data folder last. On the desktop a completed
/// write already has; in the browser the data folder is a copy in memory of
/// the page's IndexedDB storage, which this writes back.

namespace engine {

/// Call after each completed save. Returns at once; the browser copies in the background.
void persistDataDir();

}  // namespace engine
