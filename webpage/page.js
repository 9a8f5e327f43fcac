// The page around the game: a loading state while the program and its data download, the canvas that the
// game draws into, and an offer to play again once the game has ended (a page cannot close its own tab).
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const overlay = document.getElementById('overlay');
  const status = document.getElementById('status');
  const progress = document.getElementById('progress');
  const again = document.getElementById('again');

  function show(text, { fraction = null, offerAgain = false } = {}) {
    status.textContent = text;
    progress.hidden = fraction === null;
    if (fraction !== null) progress.value = fraction;
    again.hidden = !offerAgain;
    overlay.hidden = false;
    if (offerAgain) again.focus();
  }

  // The engine log goes to standard error: it is a record of what happened, not a page error.
  const log = (text) => console.log(text);

  again.addEventListener('click', () => window.location.reload());
  // Alt+Enter takes the page in and out of the browser's full screen, where the canvas simply fills the
  // larger window. The engine must not see the keys: its own switch would set the canvas to the game's
  // screen size while the page shows it at the window's, and stretch the picture.
  window.addEventListener('keydown', (event) => {
    if (!event.altKey || event.key !== 'Enter') return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }, true);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    show('The graphics were lost. Reload the page to play again.', { offerAgain: true });
  });

  window.Module = {
    canvas,
    // Frames the game has run; the engine updates it after every animation frame.
    burstifyFrames: 0,
    print: log,
    printErr: log,
    // The loader reports "Downloading data... (done/total)" while the data package arrives.
    setStatus(text) {
      if (!text) return;
      const parts = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (parts && Number(parts[2]) > 0) {
        const fraction = Number(parts[1]) / Number(parts[2]);
        show(`Loading… ${Math.floor(fraction * 100)}%`, { fraction });
      }
    },
    onRuntimeInitialized() {
      overlay.hidden = true;
      canvas.focus();
    },
    // "Exit" ends the game's loop; the engine has shut down.
    onGameEnd() {
      show('Thanks for playing Burstify 3.', { offerAgain: true });
    },
    // The engine could not open its window (no WebGL, say): the game never starts.
    onStartFailed(reason) {
      show(`The game could not start: ${reason}`, { offerAgain: true });
    },
    onAbort(what) {
      show(`The game stopped: ${what}`, { offerAgain: true });
    },
  };
})();
