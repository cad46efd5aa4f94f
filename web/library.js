// JavaScript the module links in by name. SDL's audio calls emscripten helpers that this
// emscripten only includes when something asks for them; the web host asks through this.
mergeInto(LibraryManager.library, {
  pendrake_link_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  pendrake_link_audio_helpers: function () {},
});
