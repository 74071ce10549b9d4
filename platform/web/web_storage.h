#pragma once
// Saved files in the browser: the data folder lives in the page's memory and is copied into the
// browser's own storage (IndexedDB) after every frame that wrote to it and when the page is
// hidden. Only the browser build has this; the store calls NoteStoreWritten after each write.
namespace lumen::web {

/// A write reached a file of the data folder: it is copied to the browser's storage after the
/// frame. Any thread.
void NoteStoreWritten();

/// Copies the data folder to the browser's storage now (asynchronous; a copy already under way
/// is followed by another). Main thread.
void SyncStore();

}  // namespace lumen::web
