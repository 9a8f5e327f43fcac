// The page around the game: a loading state while the program and its data download, the canvas that the
// game draws into, and an offer to play again once the game has ended (a page cannot close its own tab).
//
// The canvas is shown in a 4:3 box letterboxed in the window by CSS. Its backing store, the pixels the game
// draws, is the game's own 1024 x 768 screen, drawn 1:1 and scaled by the browser: what a software WebGL
// can afford, and all the 1x pictures hold. Sharp rendering (?render=sharp, or "auto" where WebGL runs on
// a GPU and the box is large enough) draws the twice-size pictures at the box's device pixels instead.
'use strict';

(function () {
  const SCREEN = { width: 1024, height: 768 };
  // Twice the game's screen: all the twice-size pictures can show.
  const SHARP_LIMIT = { width: 2048, height: 1536 };
  const RENDER_MODES = ['auto', 'sharp', 'smooth', 'fast'];
  const SETTINGS_KEY = 'burstify3.render';

  const root = document.documentElement;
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

  // ---- The render choice: ?render= wins and is remembered; otherwise the remembered one, or auto ----

  // Storage may be switched off or full; the game then simply forgets.
  const storage = {
    get(key) {
      try { return window.localStorage.getItem(key); } catch { return null; }
    },
    set(key, value) {
      try { window.localStorage.setItem(key, value); } catch { /* not remembered */ }
    },
  };

  function chosenRender() {
    const asked = new URLSearchParams(window.location.search).get('render');
    if (asked !== null) {
      if (RENDER_MODES.includes(asked)) {
        storage.set(SETTINGS_KEY, asked);
        return asked;
      }
      log(`Unknown render mode "${asked}" in the address (auto, sharp, smooth or fast); using auto`);
      return 'auto';
    }
    const remembered = storage.get(SETTINGS_KEY);
    return RENDER_MODES.includes(remembered) ? remembered : 'auto';
  }

  // A software WebGL (SwiftShader, llvmpipe) fills every pixel on the CPU: there only the 1x screen keeps
  // 60 frames a second. Browsers that hide the renderer's name are taken to have a GPU.
  function softwareWebGL() {
    const probe = document.createElement('canvas');
    const gl = probe.getContext('webgl');
    if (!gl) return true;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const renderer = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
    gl.getExtension('WEBGL_lose_context')?.loseContext();
    return /swiftshader|llvmpipe|softpipe|software/i.test(renderer);
  }

  // The 4:3 box of the game in the window, in whole CSS pixels, centred between black bars.
  function screenBox() {
    const width = root.clientWidth;
    const height = root.clientHeight;
    const widthLimits = width * SCREEN.height <= height * SCREEN.width;
    const boxWidth = widthLimits ? width : Math.floor((SCREEN.width * height) / SCREEN.height);
    const boxHeight = widthLimits ? Math.floor((SCREEN.height * width) / SCREEN.width) : height;
    return {
      left: Math.floor((width - boxWidth) / 2),
      top: Math.floor((height - boxHeight) / 2),
      width: Math.max(boxWidth, 1),
      height: Math.max(boxHeight, 1),
    };
  }

  // The box's device pixels, within twice the game's screen. Where the limit cuts them, it is the limit
  // itself: the box has the screen's 4:3 shape to within a CSS pixel, and scaled down from whole CSS pixels
  // it would miss twice the screen by one pixel, drawing the twice-size pictures at 1.999 times.
  function devicePixels(box) {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(box.width * ratio));
    const height = Math.max(1, Math.round(box.height * ratio));
    if (width <= SHARP_LIMIT.width && height <= SHARP_LIMIT.height) return [width, height];
    return [SHARP_LIMIT.width, SHARP_LIMIT.height];
  }

  // "auto": sharp where a GPU draws and the box shows half as many pixels again as the 1x screen or more;
  // the twice-size pictures would be lost on anything smaller.
  function resolveRender(choice) {
    if (choice !== 'auto') return choice;
    if (softwareWebGL()) return 'smooth';
    const [width] = devicePixels(screenBox());
    return width >= 1.5 * SCREEN.width ? 'sharp' : 'smooth';
  }

  const render = resolveRender(chosenRender());
  root.dataset.render = render;

  function layout() {
    const box = screenBox();
    canvas.style.left = `${box.left}px`;
    canvas.style.top = `${box.top}px`;
    canvas.style.width = `${box.width}px`;
    canvas.style.height = `${box.height}px`;
    // The engine follows this size at its next frame (engine/browser_loop.h).
    window.Module.canvasPixels = render === 'sharp' ? devicePixels(box) : [SCREEN.width, SCREEN.height];
  }

  // ---- Keys, touches and the graphics ----

  again.addEventListener('click', () => window.location.reload());
  // Alt+Enter takes the page in and out of the browser's full screen, where the box simply grows. The
  // engine must not see the keys: its own switch would resize the canvas behind the page's back.
  window.addEventListener('keydown', (event) => {
    if (!event.altKey || event.key !== 'Enter') return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (root.requestFullscreen) {
      root.requestFullscreen().catch(() => {});
    }
  }, true);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    show('The graphics were lost. Reload the page to play again.', { offerAgain: true });
  });
  // On a phone the first tap takes the whole screen, held sideways, where the browser allows it (a tap is
  // the gesture it asks for). The tap still reaches the game.
  let triedFullScreen = false;
  canvas.addEventListener('pointerup', (event) => {
    if (event.pointerType !== 'touch' || triedFullScreen) return;
    triedFullScreen = true;
    if (document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' })
      .then(() => window.screen.orientation?.lock?.('landscape'))
      .catch(() => {});
  });
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  document.addEventListener('fullscreenchange', layout);

  // ---- The program ----

  window.Module = {
    canvas,
    arguments: [`--render=${render}`],
    // Frames the game has run; the engine updates it after every animation frame.
    burstifyFrames: 0,
    canvasPixels: [SCREEN.width, SCREEN.height],
    print: log,
    printErr: log,
    // The loader reports "Downloading data... (done/total)" while the data packages arrive.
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
  layout();

  // The twice-size pictures come in a package of their own, fetched only for sharp rendering; its loader
  // must run before the program's. Scripts added by a script run in the order added when not async.
  const SHARP_PACKAGE = ['burstify3-2x.js', 'burstify3-2x.data'];
  const scripts = render === 'sharp' ? [SHARP_PACKAGE[0], 'burstify3.js'] : ['burstify3.js'];
  for (const source of scripts) {
    const script = document.createElement('script');
    script.src = source;
    script.async = false;
    document.body.appendChild(script);
  }

  // After one visit the game starts without the network (sw.js). Each visit online asks the server for a
  // new build, which the worker fetches in the background and the next visit shows. Pages opened from a
  // file have no worker.
  //
  // The worker keeps the twice-size package when a page it controls fetches it, but this page fetched it
  // before any worker controlled it: once one does, the package is fetched again (from the browser's HTTP
  // cache, mostly) for the worker to keep.
  let packageKept = false;
  const keepSharpPackage = () => {
    if (render !== 'sharp' || packageKept || !navigator.serviceWorker.controller) return;
    packageKept = true;
    Promise.all(SHARP_PACKAGE.map((file) => fetch(file).then((response) => response.arrayBuffer())))
      .catch((error) => log(`The twice-size pictures are not kept for offline play: ${error.message}`));
  };
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.addEventListener('controllerchange', keepSharpPackage);
    window.addEventListener('load', () => {
      const controlled = Boolean(navigator.serviceWorker.controller);
      navigator.serviceWorker.getRegistration()
        .then((registration) => {
          if (!controlled) navigator.serviceWorker.ready.then(keepSharpPackage);
          if (!registration) return navigator.serviceWorker.register('sw.js');
          return navigator.onLine ? registration.update() : null;
        })
        .catch((error) => log(`No offline copy: ${error.message}`));
    });
  }
})();
