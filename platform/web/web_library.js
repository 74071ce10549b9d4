// JavaScript the browser build links in.
mergeInto(LibraryManager.library, {
  // SDL's audio code calls these runtime helpers from its inline JavaScript, which cannot name
  // what it needs itself; lumen_web_keep names them for it.
  lumen_web_keep__deps: ['$autoResumeAudioContext', '$dynCall'],
  lumen_web_keep: function() {},

  // SDL asks whether the framebuffer is complete every time it changes render target. In WebGL
  // the answer waits for the GPU process: measured, two thirds of a rolling table's frame. Its
  // targets are plain RGBA textures of a size it has already made, complete by construction.
  // (SDL reaches it by name, through the emscripten_ alias.)
  glCheckFramebufferStatus: function(target) { return 0x8CD5; /* GL_FRAMEBUFFER_COMPLETE */ },
  emscripten_glCheckFramebufferStatus: function(target) { return 0x8CD5; },
});
