// Plays the browser build in Debian's Chromium as people would, on the site as ./web serves it:
// - a desktop window: waits for the game to load, starts a game, clicks boxes while rockets rise, goes back
//   to the menu, stands still without the focus, exits and plays again; the 1x screen letterboxed by CSS,
//   60 frames a second, compressed files; then the web app: installable, started again with the network
//   off, updated by a new build;
// - a dense laptop screen with sharp rendering: device pixels and the twice-size pictures, kept whole for
//   offline play from the first visit on and across new builds;
// - a phone: a message while it is held upright, the game played by taps sideways.
// Checks that the screen changes where the game says it should and that the pages' consoles stay free of
// errors.
//
//   node play.mjs [--site DIR] [--screens DIR] [--save-screenshot FILE] [--only desktop|sharp|phone]
//
// --site is the built site (default build/web/site), --screens where the screenshots of each step go
// (default build/web/test-screens), --save-screenshot also keeps the play screenshot (for the README).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';
import { CHROMIUM, CHROMIUM_ARGS as BROWSER_ARGS, repo, serve } from './serve.mjs';

const PARTS = ['desktop', 'sharp', 'phone'];
const options = parseArguments(process.argv.slice(2));

// The whole run, three browsers from start to last tap, never takes longer than this (each play-through may
// take a minute on a loaded machine).
const RUN_LIMIT_MS = 420_000;
const CHROMIUM_ARGS = ['--headless', '--disable-quic', ...BROWSER_ARGS];
// A window of another shape than the game's 4:3 screen, so that scaling and the bars are exercised.
const VIEWPORT = { width: 1200, height: 720 };
const SCREEN = { width: 1024, height: 768 };

// ---- Small helpers ----

function parseArguments(args) {
  const result = {
    site: path.join(repo, 'build/web/site'),
    screens: path.join(repo, 'build/web/test-screens'),
    saveScreenshot: null,
    parts: new Set(PARTS),
  };
  for (let i = 0; i < args.length; i += 2) {
    const value = args[i + 1];
    if (value === undefined) fail(`${args[i]} needs a value`);
    if (args[i] === '--site') result.site = path.resolve(value);
    else if (args[i] === '--screens') result.screens = path.resolve(value);
    else if (args[i] === '--save-screenshot') result.saveScreenshot = path.resolve(value);
    else if (args[i] === '--only' && PARTS.includes(value)) result.parts = new Set([value]);
    else fail(`unknown option ${args[i]}`);
  }
  return result;
}

function fail(message) {
  console.error(`browser test: ${message}`);
  process.exit(2);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Reads again and again until a condition on the reading holds or 20 s pass, and returns the last reading:
// a loaded machine may take a while to draw what a click changed or to resize the canvas, and a fixed wait
// would fail there.
async function readUntil(read, holds) {
  const until = Date.now() + 20_000;
  for (;;) {
    const reading = await read();
    if (holds(reading) || Date.now() > until) return reading;
    await sleep(150);
  }
}

// Where the game's screen lies in the canvas: scaled with its aspect kept, centred between bars, as the
// engine fits it (whole pixels).
function fitScreen(width, height) {
  const widthLimits = width * SCREEN.height <= height * SCREEN.width;
  const fitWidth = widthLimits ? width : Math.floor((SCREEN.width * height) / SCREEN.height);
  const fitHeight = widthLimits ? Math.floor((SCREEN.height * width) / SCREEN.width) : height;
  return {
    x: Math.floor((width - fitWidth) / 2),
    y: Math.floor((height - fitHeight) / 2),
    scale: widthLimits ? width / SCREEN.width : height / SCREEN.height,
  };
}

// Decodes the 8-bit, non-interlaced RGB or RGBA PNG pictures that Chromium's screenshots are.
function decodePng(buffer) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8];
      const colour = body[9];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || body[12] !== 0) {
        throw new Error(`unexpected PNG format (depth ${depth}, colour type ${colour}, interlace ${body[12]})`);
      }
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      line.copy(pixels, (y * width + x) * 3, x * channels, x * channels + 3);
    }
    previous = line;
  }
  return { width, height, pixels };
}

// ---- The checks ----

const results = [];
function check(name, ok, detail = '') {
  results.push({ name, ok });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
}

// Collects what should never happen on a page: console errors, page errors, failed requests.
function watchProblems(page, { offline = () => false } = {}) {
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => {
    if (!offline()) problems.push(`request failed: ${request.url()}`);
  });
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return problems;
}

async function main() {
  for (const file of ['index.html', 'burstify3.js', 'burstify3.wasm', 'burstify3.data', 'sw.js', 'icon-512.png']) {
    if (!fs.existsSync(path.join(options.site, file))) fail(`${options.site} has no ${file}: build it first (./web --build-only)`);
  }
  fs.mkdirSync(options.screens, { recursive: true });
  for (const old of fs.readdirSync(options.screens)) {
    if (old.endsWith('.png')) fs.rmSync(path.join(options.screens, old));
  }

  // The site is copied so that a new build can be served to a page that has the old one.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'burstify3-site-'));
  fs.cpSync(options.site, copy, { recursive: true });
  const server = await serve(copy);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'burstify3-chromium-'));
  let desktop;
  let browser;
  const cleanUp = async () => {
    await desktop?.close().catch(() => {});
    await browser?.close().catch(() => {});
    server.stop();
    fs.rmSync(copy, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
  };
  const limit = setTimeout(async () => {
    console.error(`browser test: gave up after ${RUN_LIMIT_MS / 1000} s`);
    await Promise.race([cleanUp(), sleep(5000)]);
    process.exit(1);
  }, RUN_LIMIT_MS);

  try {
    await checkServer(server.url);
    const launch = { executablePath: CHROMIUM, args: CHROMIUM_ARGS, headless: true };
    if (options.parts.has('desktop')) {
      // A profile of its own: Chromium offers to install web apps only outside incognito contexts.
      desktop = await chromium.launchPersistentContext(profile, { ...launch, viewport: VIEWPORT });
      desktop.setDefaultTimeout(30_000);
      const page = desktop.pages()[0] ?? (await desktop.newPage());
      await playOnDesktop(desktop, page, server.url);
      await installAndPlayOffline(desktop, page, server.url, copy);
      await desktop.close();
    }
    browser = await chromium.launch(launch);
    const open = async (contextOptions) => {
      const context = await browser.newContext(contextOptions);
      context.setDefaultTimeout(30_000);
      return [context, await context.newPage()];
    };
    if (options.parts.has('sharp')) {
      const [sharp, page] = await open({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 2 });
      await sharpOnDenseScreen(sharp, page, server.url, copy);
      await sharp.close();
      const [missing, missingPage] = await open({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 2 });
      await sharpWithoutData(missingPage, server.url, copy);
      await missing.close();
    }
    if (options.parts.has('phone')) {
      const [phone, page] = await open({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
        isMobile: true, hasTouch: true });
      await playOnPhone(page, server.url);
      await phone.close();
    }
  } finally {
    clearTimeout(limit);
    await cleanUp();
  }
  const failed = results.filter((result) => !result.ok).length;
  console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
  return failed === 0;
}

// ---- The server's answers, without a browser ----

async function checkServer(url) {
  // fetch() decompresses what it receives and keeps the headers that say how it came.
  const get = (file, headers = {}) => fetch(new URL(file, url), { headers, redirect: 'manual' });
  const wasm = await get('burstify3.wasm', { 'Accept-Encoding': 'gzip' });
  const body = Buffer.from(await wasm.arrayBuffer());
  const sent = Number(wasm.headers.get('content-length'));
  const original = fs.readFileSync(path.join(options.site, 'burstify3.wasm'));
  const tag = wasm.headers.get('etag');
  const again = await get('burstify3.wasm', { 'Accept-Encoding': 'gzip', 'If-None-Match': tag });
  const identity = await get('burstify3.wasm', { 'Accept-Encoding': 'gzip;q=0, identity' });
  const page = await get('', { 'Accept-Encoding': 'gzip' });
  // A path climbing out of the site, sent as it is (fetch() would tidy it away).
  const outside = await new Promise((resolve, reject) => {
    http.get({ host: new URL(url).hostname, port: new URL(url).port, path: '/../../README.md' },
      (response) => { response.resume(); resolve(response.statusCode); }).on('error', reject);
  });
  check('the server sends gzip to browsers that take it, plain bytes to others, and a 304 for a known ETag',
    wasm.headers.get('content-encoding') === 'gzip' && body.equals(original) && sent < original.length &&
      wasm.headers.get('content-type') === 'application/wasm' && again.status === 304 &&
      identity.headers.get('content-encoding') === null &&
      Buffer.from(await identity.arrayBuffer()).equals(original) && identity.headers.get('etag') !== tag,
    `${original.length} bytes sent as ${sent}; again ${again.status}`);
  check('the page and its worker are always revalidated; nothing outside the site is served',
    page.headers.get('cache-control') === 'no-cache' && (await get('sw.js')).headers.get('cache-control') === 'no-cache' &&
      outside === 404, `outside the site: ${outside}`);
}

// ---- Looking at the game through a page ----

let shots = 0;

// What the test sees of the game on a page: where its screen lies (the canvas's box, as the page shows it
// now), screenshots, presses at points of the game's 1024 x 768 screen and comparisons of what changed.
async function gameView(page, name) {
  const canvasBox = await page.locator('#canvas').boundingBox();
  const fit = fitScreen(canvasBox.width, canvasBox.height);
  const toPage = (x, y) => [canvasBox.x + fit.x + x * fit.scale, canvasBox.y + fit.y + y * fit.scale];
  const view = { canvasBox, fit, toPage };
  // A screenshot, decoded, with the page position of its top-left pixel; whole-page ones are kept.
  view.shoot = async (step) => {
    const png = await page.screenshot({ scale: 'css' });
    fs.writeFileSync(path.join(options.screens, `${String(++shots).padStart(2, '0')}-${name}-${step}.png`), png);
    return { ...decodePng(png), x: 0, y: 0, png };
  };
  view.shootUntil = (step, holds) => readUntil(() => view.shoot(step), holds);
  view.shootArea = async (clip) => ({ ...decodePng(await page.screenshot({ clip, scale: 'css' })), x: clip.x, y: clip.y });
  // The game takes one press per frame: wait for a frame to pass after each one.
  view.press = async (x, y, { touch = false } = {}) => {
    if (touch) await page.touchscreen.tap(...toPage(x, y));
    else await page.mouse.click(...toPage(x, y));
    const frames = await page.evaluate(() => Module.burstifyFrames);
    await page.waitForFunction((seen) => Module.burstifyFrames > seen, frames, { polling: 'raf' });
  };
  // The page pixels of a rectangle of the game's screen.
  view.pageRect = ([x0, y0, x1, y1]) => {
    const [left, top] = toPage(x0, y0).map(Math.round);
    const [right, bottom] = toPage(x1, y1).map(Math.round);
    return { left, top, right, bottom };
  };
  view.rgb = (shot, x, y) => {
    const i = ((y - shot.y) * shot.width + (x - shot.x)) * 3;
    return [shot.pixels[i], shot.pixels[i + 1], shot.pixels[i + 2]];
  };
  view.differs = (a, b, x, y) => {
    const [p, q] = [view.rgb(a, x, y), view.rgb(b, x, y)];
    return Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 60;
  };
  // Share of the pixels in a rectangle of the game's screen that changed clearly between two shots.
  view.changed = (a, b, rect) => {
    const { left, top, right, bottom } = view.pageRect(rect);
    let count = 0;
    for (let y = top; y < bottom; ++y) {
      for (let x = left; x < right; ++x) count += view.differs(a, b, x, y) ? 1 : 0;
    }
    return count / ((right - left) * (bottom - top));
  };
  // Pixels in a rectangle of the screen dark enough to be the game's black text.
  view.darkPixels = (shot, rect) => {
    const { left, top, right, bottom } = view.pageRect(rect);
    let count = 0;
    for (let y = top; y < bottom; ++y) {
      for (let x = left; x < right; ++x) count += view.rgb(shot, x, y).reduce((sum, c) => sum + c) < 150 ? 1 : 0;
    }
    return count;
  };
  return view;
}

const percent = (share) => `${(share * 100).toFixed(1)}% changed`;
const PANEL = [52, 204, 972, 616];
const PLAY_BUTTON = [720, 464, 920, 564];
const MENU_BUTTONS = [252, 32, 972, 132];  // "High Scores", "Credits", "Exit"
const LAUNCH_AREA = [100, 560, 930, 768];
// The start of the combo text, between the boxes of columns 3 and 4 so that no box frame reaches it.
const COMBO_TEXT = [436, 150, 460, 185];

// The canvas as the page holds it: its box, the pixels of its backing store, the render the page chose.
const canvasState = (page) => page.evaluate(() => {
  const canvas = document.getElementById('canvas');
  const box = canvas.getBoundingClientRect();
  return { fullscreen: Boolean(document.fullscreenElement), pixels: [canvas.width, canvas.height],
    box: [box.left, box.top, box.width, box.height], window: [innerWidth, innerHeight],
    render: document.documentElement.dataset.render, ratio: devicePixelRatio };
});
// The box is the game's 4:3 screen, as large as the window allows and centred in it.
const boxFitsWindow = ({ box: [left, top, width, height], window: [windowWidth, windowHeight] }) => {
  const fit = fitScreen(windowWidth, windowHeight);
  const [fitWidth, fitHeight] = [SCREEN.width * fit.scale, SCREEN.height * fit.scale];
  return Math.abs(width - fitWidth) <= 1 && Math.abs(height - fitHeight) <= 1 &&
    Math.abs(left - (windowWidth - width) / 2) <= 1 && Math.abs(top - (windowHeight - height) / 2) <= 1;
};
const screenPixels = (state) => state.pixels[0] === SCREEN.width && state.pixels[1] === SCREEN.height;

// Starts a game from the menu and plays it until two rockets in a row have burst and the combo shows.
async function playToCombo(page, view, label, { touch = false } = {}) {
  const menu = await view.shoot('menu');
  await view.press(152, 82, { touch });  // "Start Game"
  const rules = await view.shootUntil('rules', (shot) => view.changed(menu, shot, PLAY_BUTTON) > 0.2);
  check(`${label}: "Start Game" shows the rules in the panel`, view.changed(menu, rules, PANEL) > 0.005,
    percent(view.changed(menu, rules, PANEL)));
  check(`${label}: "Start Game" shows the "Play!" button`, view.changed(menu, rules, PLAY_BUTTON) > 0.2,
    percent(view.changed(menu, rules, PLAY_BUTTON)));

  await view.press(820, 514, { touch });  // "Play!"
  const playing = await view.shootUntil('play', (shot) => view.changed(rules, shot, MENU_BUTTONS) > 0.2);
  check(`${label}: "Play!" leaves the menu for the play screen`, view.changed(rules, playing, MENU_BUTTONS) > 0.2,
    percent(view.changed(rules, playing, MENU_BUTTONS)));

  await sleep(1000);
  const rockets = await view.shootUntil('rockets', (shot) => view.changed(playing, shot, LAUNCH_AREA) > 0.005);
  check(`${label}: rockets rise from the bottom of the screen`, view.changed(playing, rockets, LAUNCH_AREA) > 0.005,
    percent(view.changed(playing, rockets, LAUNCH_AREA)));

  // Aim at the boxes as a player would: find them against the empty play screen (a box's frame makes
  // whole rows across its column differ; a rocket or a spark is narrower) and press each one, before its
  // rocket arrives if we are quick enough. Rockets reaching pressed boxes burst; two in a row show the
  // combo, printed in black under the frame rate.
  const BOX_AREA = [0, 140, 1024, 460];  // the boxes and the combo text
  const area = view.pageRect(BOX_AREA);
  const areaClip = { x: area.left, y: area.top, width: area.right - area.left, height: area.bottom - area.top };
  const { canvasBox, fit } = view;
  const findBoxes = (shot) => {
    const boxes = [];
    for (let column = 1; column <= 7; ++column) {
      const { left, right } = view.pageRect([128 * column - 40, 0, 128 * column + 40, 0]);
      const rows = [];
      for (let y = area.top; y < area.bottom; ++y) {
        let count = 0;
        for (let x = left; x < right; ++x) count += view.differs(playing, shot, x, y) ? 1 : 0;
        if (count > 0.6 * (right - left)) rows.push(y);
      }
      if (rows.length > 0) {
        boxes.push([128 * column, ((rows[0] + rows[rows.length - 1]) / 2 - canvasBox.y - fit.y) / fit.scale]);
      }
    }
    return boxes;
  };
  const noCombo = view.darkPixels(rockets, COMBO_TEXT);
  // On a small screen the combo's text covers fewer page pixels.
  const comboPixels = Math.max(8, 30 * fit.scale * fit.scale);
  let aimed = 0;
  let comboShown = false;
  // A minute at most: on a loaded machine the screenshots come slowly and many rockets pass their boxes
  // before the presses land; the loop ends as soon as the combo shows.
  const playUntil = Date.now() + 60_000;
  while (!comboShown && Date.now() < playUntil) {
    const shot = await view.shootArea(areaClip);
    comboShown = view.darkPixels(shot, COMBO_TEXT) > noCombo + comboPixels;
    const boxes = findBoxes(shot);
    for (const [x, y] of boxes) await view.press(x, y, { touch });
    aimed += boxes.length;
  }
  check(`${label}: pressed boxes burst their rockets and the combo shows`, comboShown,
    `${aimed} ${touch ? 'taps' : 'clicks'} on boxes`);
  return view.shoot('bursts');
}

// ---- A desktop browser: the 1x screen, letterboxed ----

async function playOnDesktop(context, page, url) {
  const problems = watchProblems(page);
  const encodings = new Map();
  page.on('response', (response) => {
    encodings.set(new URL(response.url()).pathname, response.headers()['content-encoding'] ?? 'none');
  });

  // Hold the data package back until the loading state has been seen, however fast the machine.
  let releaseData;
  const dataHeld = new Promise((resolve) => (releaseData = resolve));
  await page.route('**/burstify3.data', async (route) => {
    await dataHeld;
    await route.continue();
  });

  await page.goto(url, { waitUntil: 'domcontentloaded' });
  check('the page title is "Burstify 3"', (await page.title()) === 'Burstify 3', await page.title());
  const loading = await page.locator('#status').textContent();
  check('a loading state shows while the data downloads',
    (await page.locator('#overlay').isVisible()) && loading.startsWith('Loading'), loading);
  releaseData();

  await page.waitForFunction(() => window.Module?.burstifyFrames > 10);
  check('the loading state goes once the game runs', !(await page.locator('#overlay').isVisible()));
  await page.unroute('**/burstify3.data');

  // Software WebGL here: the 1x screen, drawn 1:1 into a 1024 x 768 canvas that CSS letterboxes.
  const state = await readUntil(() => canvasState(page), (s) => boxFitsWindow(s) && screenPixels(s));
  check('the canvas is the 1024 x 768 screen in a 4:3 box centred in the window',
    state.render === 'smooth' && screenPixels(state) && boxFitsWindow(state), JSON.stringify(state));
  const view = await gameView(page, 'desktop');
  const menu = await view.shoot('menu');
  const barWidth = Math.round(view.canvasBox.x);
  const bars = [[0, 0], [barWidth - 1, VIEWPORT.height - 1], [VIEWPORT.width - 1, 0]]
    .every(([x, y]) => view.rgb(menu, x, y).every((c) => c === 0));
  check('the screen is letterboxed between black bars', barWidth > 0 && bars, `bars ${barWidth} pixels wide`);

  // 60 frames a second of real time, measured by the page's own clock over several seconds. The count
  // starts once the screenshot's pause is made up, and runs long enough that frames still owed at either
  // end do not matter.
  await sleep(1000);
  const [frames, drawn, seconds] = await page.evaluate(() => new Promise((resolve) => {
    const start = [Module.burstifyFrames, performance.now()];
    let callbacks = 0;
    const count = (now) => {
      ++callbacks;
      if (now - start[1] < 6000) requestAnimationFrame(count);
      else resolve([Module.burstifyFrames - start[0], callbacks, (performance.now() - start[1]) / 1000]);
    };
    requestAnimationFrame(count);
  }));
  const fps = frames / seconds;
  const pictures = drawn / seconds;
  // The game catches up to 60 as long as the browser gives it 10 pictures a second or more; on a machine too
  // busy for that, only "never faster" is judged.
  const judged = pictures >= 12;
  check(judged ? 'the game runs at 60 frames a second' : 'the game never runs faster than 60 frames a second',
    fps <= 63 && (!judged || fps >= 57),
    `${fps.toFixed(1)} frames a second, ${pictures.toFixed(1)} of them drawn`);

  // Alt+Enter: the browser's full screen and back; the box follows the window, the pixels stay 1024 x 768.
  await page.keyboard.press('Alt+Enter');
  const full = await readUntil(() => canvasState(page), (s) => s.fullscreen && boxFitsWindow(s));
  await page.keyboard.press('Alt+Enter');
  const windowed = await readUntil(() => canvasState(page), (s) => !s.fullscreen && boxFitsWindow(s));
  check('Alt+Enter switches full screen, the screen letterboxed in both',
    full.fullscreen && !windowed.fullscreen && [full, windowed].every((s) => boxFitsWindow(s) && screenPixels(s)),
    JSON.stringify([full, windowed]));

  const bursts = await playToCombo(page, view, 'mouse');
  if (options.saveScreenshot) {
    fs.mkdirSync(path.dirname(options.saveScreenshot), { recursive: true });
    fs.writeFileSync(options.saveScreenshot, bursts.png);
  }

  await view.press(45, 45);  // "E"
  const back = await view.shootUntil('back', (shot) => view.changed(bursts, shot, MENU_BUTTONS) > 0.2);
  check('"E" goes back to the menu', view.changed(bursts, back, MENU_BUTTONS) > 0.2,
    percent(view.changed(bursts, back, MENU_BUTTONS)));

  // The window loses the focus (the player switches to another window): the game stands still, as on the
  // desktop, and plays on when the focus comes back. The loop goes on counting frames meanwhile, so a few
  // of them are awaited for the page's event to have reached the game.
  const afterFrames = async (count) => {
    const seen = await page.evaluate(() => Module.burstifyFrames);
    await page.waitForFunction((until) => Module.burstifyFrames >= until, seen + count, { polling: 'raf' });
  };
  const WHOLE_SCREEN = [0, 0, SCREEN.width, SCREEN.height];
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await afterFrames(3);
  const away = await view.shoot('unfocused');
  await sleep(1500);
  const stillAway = await view.shoot('still-unfocused');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  const resumed = await view.shootUntil('refocused', (shot) => view.changed(stillAway, shot, WHOLE_SCREEN) > 0.0002);
  check('without the focus the game stands still, and plays on when the focus comes back',
    view.changed(away, stillAway, WHOLE_SCREEN) === 0 && view.changed(stillAway, resumed, WHOLE_SCREEN) > 0.0002,
    `${percent(view.changed(away, stillAway, WHOLE_SCREEN))} in 1.5 s without the focus, ` +
      `${percent(view.changed(stillAway, resumed, WHOLE_SCREEN))} once it came back`);

  await page.mouse.click(...view.toPage(872, 82));  // "Exit": no frame follows
  await page.locator('#again').waitFor({ state: 'visible' });
  const stopped = await page.evaluate(() => Module.burstifyFrames);
  await sleep(500);
  check('"Exit" ends the game and the page offers to play again',
    (await page.evaluate(() => Module.burstifyFrames)) === stopped &&
      (await page.locator('#status').textContent()).includes('Thanks for playing'));
  await view.shoot('ended');

  await page.locator('#again').click();
  await page.waitForFunction(() => window.Module?.burstifyFrames > 10);
  const again = await view.shoot('again');
  check('"Play again" starts a new game', view.changed(menu, again, [52, 32, 972, 132]) < 0.2 &&
    !(await page.locator('#overlay').isVisible()));

  // The box follows the window when it changes size; the backing store stays the 1x screen.
  await page.setViewportSize({ width: 1000, height: 700 });
  const resized = await readUntil(() => canvasState(page), (s) => s.window[0] === 1000 && boxFitsWindow(s));
  check('the box follows the window\'s size', boxFitsWindow(resized) && screenPixels(resized),
    JSON.stringify(resized));
  await page.setViewportSize(VIEWPORT);

  // What was sent: the page, the program and its data compressed, as the browser accepted gzip.
  const sent = ['/', '/page.js', '/burstify3.js', '/burstify3.wasm', '/burstify3.data'];
  const plain = sent.filter((file) => encodings.get(file) !== 'gzip');
  const bytes = (file) => fs.statSync(path.join(options.site, file)).size;
  const files = ['burstify3.js', 'burstify3.wasm', 'burstify3.data'];
  const total = files.reduce((sum, file) => sum + bytes(file), 0);
  const packed = files.reduce((sum, file) => sum + bytes(`${file}.gz`), 0);
  check('the server sends the page, the program and its data gzip-compressed', plain.length === 0,
    plain.length ? `not compressed: ${plain.join(', ')}` :
      `${(total / 1e6).toFixed(2)} MB sent as ${(packed / 1e6).toFixed(2)} MB`);
  check('the page\'s console shows no errors', problems.length === 0, problems.slice(0, 5).join('; '));
}

// ---- The web app: installable, offline after one visit, updated by a new build ----

function pngSize(buffer) {
  const isPng = buffer.length > 24 && buffer.toString('latin1', 1, 4) === 'PNG';
  return isPng ? [buffer.readUInt32BE(16), buffer.readUInt32BE(20)] : null;
}

// Puts a new build of the site on the server (a marker in its page) and returns the marker.
function newBuild(site) {
  const marker = `build-${Date.now()}`;
  const index = path.join(site, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', `<head>\n  <meta name="build" content="${marker}">`));
  execFileSync('python3', [path.join(repo, 'tools/finish-web-site'), site, path.join(repo, 'packaging/icons/hicolor'),
    path.join(repo, 'webpage/sw.js')]);
  return marker;
}

// Has the worker look for a new build and waits until the one it finds has taken over; returns its state.
// Chromium holds a running game's check back for up to a minute, so the check is made from another page of
// the site (the icon), as a second tab would.
async function updateWorker(page, url) {
  await page.goto(new URL('icon-32.png', url).href);
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing ?? registration.waiting ?? registration.active;
    if (worker.state !== 'activated') {
      await new Promise((resolve) => worker.addEventListener('statechange', () => {
        if (worker.state === 'activated' || worker.state === 'redundant') resolve();
      }));
    }
    return worker.state;
  });
}

async function installAndPlayOffline(context, page, url, site) {
  const problems = watchProblems(page, { offline: () => offline });
  let offline = false;
  // The service worker registers on the first visit; from then on it serves the page.
  await readUntil(async () => {
    await page.reload();
    await page.waitForFunction(() => window.Module?.burstifyFrames > 10);
    return page.evaluate(() => Boolean(navigator.serviceWorker.controller));
  }, (controlled) => controlled);

  // The checks Chromium makes before it offers to install a web app (those Lighthouse reports), and ours.
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors: errors } = await cdp.send('Page.getInstallabilityErrors');
  check('Chromium finds the page installable', errors.length === 0,
    errors.map((error) => error.errorId).join(', '));
  const manifestUrl = new URL(await page.locator('link[rel="manifest"]').getAttribute('href'), url);
  const manifest = JSON.parse(await (await context.request.get(manifestUrl.href)).text());
  const icons = [];
  for (const icon of manifest.icons ?? []) {
    const response = await context.request.get(new URL(icon.src, manifestUrl).href);
    icons.push({ sizes: icon.sizes, type: icon.type, size: response.ok() ? pngSize(await response.body()) : null });
  }
  const iconOf = (side) => icons.some((icon) => icon.sizes === `${side}x${side}` && icon.type === 'image/png' &&
    icon.size?.[0] === side && icon.size?.[1] === side);
  const start = new URL(manifest.start_url ?? '', manifestUrl);
  const controller = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return { scope: registration?.scope, controlled: Boolean(navigator.serviceWorker.controller) };
  });
  check('the manifest names the game, its start, full screen, landscape and icons of 192 and 512 pixels',
    manifest.name === 'Burstify 3' && typeof manifest.short_name === 'string' && start.origin === manifestUrl.origin &&
      manifest.display === 'fullscreen' && manifest.orientation === 'landscape' && iconOf(192) && iconOf(512) &&
      /^#[0-9a-f]{6}$/i.test(manifest.theme_color) && /^#[0-9a-f]{6}$/i.test(manifest.background_color),
    JSON.stringify({ ...manifest, icons }));
  check('a service worker controls the page and the start address',
    controller.controlled && start.href.startsWith(controller.scope ?? '\0'), JSON.stringify(controller));
  const favicon = await context.request.get(new URL(await page.locator('link[rel="icon"]').first().getAttribute('href'), url).href);
  const description = await page.locator('meta[name="description"]').getAttribute('content');
  check('the page has an icon and a description', favicon.ok() && pngSize(await favicon.body()) !== null &&
    (description ?? '').length > 40, description);

  // Offline: the reload comes from the worker's cache and the game starts.
  offline = true;
  await context.setOffline(true);
  await page.reload();
  const started = await page.waitForFunction(() => window.Module?.burstifyFrames > 10).then(() => true, () => false);
  const view = await gameView(page, 'offline');
  await view.shoot('menu');
  check('with the network off, a reload starts the game', started);
  await context.setOffline(false);
  offline = false;

  // A new build on the server: the page's next check for one (a visit online) fetches it in the background
  // and the visit after shows it.
  const marker = newBuild(site);
  const newWorker = await updateWorker(page, url);
  await page.goto(url);
  await page.waitForFunction(() => window.Module?.burstifyFrames > 10);
  const updated = await page.locator('meta[name="build"]').getAttribute('content', { timeout: 1000 }).catch(() => null);
  const caches = await page.evaluate(() => caches.keys());
  check('a new build on the server replaces the kept one, whose cache is deleted',
    newWorker === 'activated' && updated === marker && caches.length === 1, `${newWorker}; caches ${caches.join(', ')}`);
  check('the installed page\'s console shows no errors', problems.length === 0, problems.slice(0, 5).join('; '));
}

// ---- A dense screen, sharp rendering: device pixels and the twice-size pictures ----

async function sharpOnDenseScreen(context, page, url, site) {
  let offline = false;
  const problems = watchProblems(page, { offline: () => offline });
  const fetched = [];
  page.on('response', (response) => fetched.push(new URL(response.url()).pathname));
  await page.goto(`${url}?render=sharp`);
  await page.waitForFunction(() => window.Module?.burstifyFrames > 10);
  // The box's size times the pixel ratio; where that exceeds twice 1024 x 768, exactly twice the screen.
  const expected = ({ box: [, , width, height], ratio }) => {
    const pixels = [Math.round(width * ratio), Math.round(height * ratio)];
    return pixels[0] <= 2048 && pixels[1] <= 1536 ? pixels : [2048, 1536];
  };
  const devicePixels = (s) => s.pixels[0] === expected(s)[0] && s.pixels[1] === expected(s)[1];
  const state = await readUntil(() => canvasState(page), (s) => boxFitsWindow(s) && devicePixels(s));
  check('sharp rendering: the backing store is the box in device pixels, within 2048 x 1536',
    state.render === 'sharp' && state.ratio === 2 && devicePixels(state) && boxFitsWindow(state),
    `${state.pixels.join(' x ')} for a ${state.box[2]} x ${state.box[3]} box at ratio ${state.ratio}`);
  const twice = fs.readdirSync(path.join(options.site)).includes('burstify3-2x.data');
  check('sharp rendering loads the twice-size pictures',
    fetched.includes('/burstify3-2x.js') && (!twice || fetched.includes('/burstify3-2x.data')),
    twice ? 'burstify3-2x.data' : 'this build has no twice-size pictures');

  const view = await gameView(page, 'sharp');
  const menu = await view.shoot('menu');
  await view.press(152, 82);  // "Start Game": the cursor is mapped through the box to the device pixels
  const rules = await view.shootUntil('rules', (shot) => view.changed(menu, shot, PLAY_BUTTON) > 0.2);
  check('sharp rendering: a click reaches the game where it was made', view.changed(menu, rules, PLAY_BUTTON) > 0.2,
    percent(view.changed(menu, rules, PLAY_BUTTON)));

  // The canvas is the game's alone: no scrolling, selection or context menu.
  const handling = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const style = getComputedStyle(canvas);
    const menuEvent = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    canvas.dispatchEvent(menuEvent);
    return { touchAction: style.touchAction, userSelect: style.userSelect, contextMenu: !menuEvent.defaultPrevented };
  });
  check('the canvas takes no touch gestures, no selection and shows no context menu',
    handling.touchAction === 'none' && handling.userSelect === 'none' && !handling.contextMenu,
    JSON.stringify(handling));

  // The worker came after the page had fetched the twice-size package, yet keeps it: a sharp page starts
  // offline after its first visit, and again after a new build has replaced the kept one.
  const TWICE = ['burstify3-2x.js', 'burstify3-2x.data'].filter((file) => fs.existsSync(path.join(site, file)));
  const keptTwice = () => page.evaluate(async (files) => {
    const names = await caches.keys();
    const cache = names.length === 1 ? await caches.open(names[0]) : null;
    const kept = await Promise.all(files.map((file) => cache?.match(new URL(file, location.href).href)));
    return kept.every(Boolean);
  }, TWICE);
  const startOffline = async (step) => {
    offline = true;
    await context.setOffline(true);
    fetched.length = 0;
    await page.goto(`${url}?render=sharp`);
    const started = await page.waitForFunction(() => window.Module?.burstifyFrames > 10).then(() => true, () => false);
    await (await gameView(page, 'sharp')).shoot(step);
    await context.setOffline(false);
    offline = false;
    return started && (await canvasState(page)).render === 'sharp' &&
      TWICE.every((file) => fetched.includes(`/${file}`));
  };
  await readUntil(() => page.evaluate(() => Boolean(navigator.serviceWorker.controller)), Boolean);
  const keptFirst = await readUntil(keptTwice, Boolean);
  check('sharp rendering: after the first visit the page starts offline with the twice-size pictures',
    keptFirst && (await startOffline('offline')), `kept ${TWICE.join(', ')}: ${keptFirst}`);
  newBuild(site);
  const newWorker = await updateWorker(page, url);
  const keptAfterUpdate = await keptTwice();
  check('sharp rendering: a new build keeps the twice-size pictures for offline play',
    newWorker === 'activated' && keptAfterUpdate && (await startOffline('offline-new-build')),
    `${newWorker}; kept: ${keptAfterUpdate}`);

  // The choice is remembered: the next visit without ?render= is sharp too.
  fetched.length = 0;
  await page.goto(url);
  await page.waitForFunction(() => window.Module?.burstifyFrames > 10);
  check('the render choice is remembered for the next visit',
    (await canvasState(page)).render === 'sharp' && fetched.includes('/burstify3-2x.js'));
  check('the sharp page\'s console shows no errors', problems.length === 0, problems.slice(0, 5).join('; '));
}

// The twice-size data cannot be had when the worker would keep the package: neither the loader nor the data is
// kept, since the loader alone would start offline and then fail; the next visit online keeps both.
async function sharpWithoutData(page, url, site) {
  const keptFiles = () => page.evaluate(async () => {
    const names = await caches.keys();
    const cache = names.length === 1 ? await caches.open(names[0]) : null;
    const files = ['burstify3-2x.js', 'burstify3-2x.data'];
    return (await Promise.all(files.map((file) => cache?.match(new URL(file, location.href).href))))
      .map((kept, i) => (kept ? files[i] : null)).filter(Boolean);
  });
  // A first visit in smooth rendering installs the worker without the package.
  await page.goto(`${url}?render=smooth`);
  await page.waitForFunction(() => window.Module?.burstifyFrames > 10);
  await readUntil(() => page.evaluate(() => Boolean(navigator.serviceWorker.controller)), Boolean);
  const data = ['burstify3-2x.data', 'burstify3-2x.data.gz'].map((file) => path.join(site, file))
    .filter((file) => fs.existsSync(file));
  data.forEach((file) => fs.renameSync(file, `${file}.away`));
  const loaderCame = page.waitForResponse((response) => response.url().endsWith('/burstify3-2x.js'));
  const dataFailed = page.waitForResponse((response) => response.url().endsWith('/burstify3-2x.data'));
  await page.goto(`${url}?render=sharp`);
  const answers = [(await loaderCame).status(), (await dataFailed).status()];
  await sleep(1000);
  const withoutData = await keptFiles();
  data.forEach((file) => fs.renameSync(`${file}.away`, file));
  await page.reload();
  await page.waitForFunction(() => window.Module?.burstifyFrames > 10);
  const afterVisit = await readUntil(keptFiles, (files) => files.length === 2);
  check('twice-size pictures whose data cannot be had are not kept at all; the next visit keeps both',
    data.length > 0 && answers.join() === '200,404' && withoutData.length === 0 && afterVisit.length === 2,
    `answers ${answers.join(', ')}; kept without the data: [${withoutData}], after the next visit: [${afterVisit}]`);
}

// ---- A phone: a message upright, the game played by taps sideways ----

async function playOnPhone(page, url) {
  const problems = watchProblems(page);
  await page.goto(url);
  await page.waitForFunction(() => window.Module?.burstifyFrames > 10);
  const turn = page.locator('#turn');
  await turn.waitFor({ state: 'visible' });
  const message = await page.evaluate(() => {
    const element = document.getElementById('turn');
    const box = element.getBoundingClientRect();
    const text = element.querySelector('p');
    return { text: text.textContent, size: parseFloat(getComputedStyle(text).fontSize),
      covers: box.width >= innerWidth && box.height >= innerHeight,
      onTop: document.elementFromPoint(innerWidth / 2, innerHeight / 2)?.closest('#turn') !== null };
  });
  // What shows is the message's own background, not the game's picture.
  const view = await gameView(page, 'phone');
  const portrait = await view.shoot('portrait');
  const background = [[5, 5], [portrait.width - 5, portrait.height / 2], [portrait.width / 2, portrait.height - 5]]
    .map(([x, y]) => view.rgb(portrait, Math.floor(x), Math.floor(y)).join(','));
  check('a phone held upright shows a readable "turn your phone" message over the game',
    /turn your phone/i.test(message.text) && message.size >= 20 && message.covers && message.onTop &&
      background.every((colour) => colour === '16,24,40'),
    `"${message.text}" at ${message.size} px over ${background.join(' / ')}`);

  await page.setViewportSize({ width: 844, height: 390 });
  await turn.waitFor({ state: 'hidden' });
  const state = await readUntil(() => canvasState(page), (s) => boxFitsWindow(s) && s.box[3] === s.window[1]);
  check('sideways, the game fills the screen\'s height, letterboxed', boxFitsWindow(state) && state.box[3] === 390,
    JSON.stringify(state));
  await playToCombo(page, await gameView(page, 'phone'), 'touch', { touch: true });
  check('the first tap took the page full screen', (await canvasState(page)).fullscreen);
  check('the phone page\'s console shows no errors', problems.length === 0, problems.slice(0, 5).join('; '));
}

main().then(
  (ok) => process.exit(ok ? 0 : 1),
  (error) => {
    console.error(`browser test: ${error.stack || error}`);
    process.exit(1);
  },
);
