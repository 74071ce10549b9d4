// JavaScript the browser build links in: SDL's audio code calls these runtime helpers from its
// inline JavaScript, which cannot name what it needs itself; lumen_web_keep names them for it.
mergeInto(LibraryManager.library, {
  lumen_web_keep__deps: ['$autoResumeAudioContext', '$dynCall'],
  lumen_web_keep: function() {},
});
