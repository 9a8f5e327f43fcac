// Plays the browser build in Debian's Chromium as a person would: waits for it to load, starts a game,
// clicks boxes while rockets rise, goes back to the menu, exits and plays again. Checks that the screen
// changes where the game says it should, that the game runs at 60 frames a second, and that the page's
// console stays free of errors.
//
//   node play.mjs [--site DIR] [--screens DIR] [--save-screenshot FILE]
//
// --site is the built site (default build/web/site), --screens where the screenshots of each step go
// (default build/web/test-screens), --save-screenshot also keeps the play screenshot (for the README).
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const options = parseArguments(process.argv.slice(2));

// The whole run, browser start to last click, never takes longer than this.
const RUN_LIMIT_MS = 240_000;
const CHROMIUM = '/usr/bin/chromium';
const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--enable-unsafe-swiftshader'];
// A window of another shape than the game's 4:3 screen, so that scaling and the bars are exercised.
const VIEWPORT = { width: 1200, height: 720 };
const SCREEN = { width: 1024, height: 768 };

// ---- Small helpers ----

function parseArguments(args) {
  const result = {
    site: path.join(repo, 'build/web/site'),
    screens: path.join(repo, 'build/web/test-screens'),
    saveScreenshot: null,
  };
  for (let i = 0; i < args.length; i += 2) {
    const value = args[i + 1];
    if (value === undefined) fail(`${args[i]} needs a value`);
    if (args[i] === '--site') result.site = path.resolve(value);
    else if (args[i] === '--screens') result.screens = path.resolve(value);
    else if (args[i] === '--save-screenshot') result.saveScreenshot = path.resolve(value);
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

// ---- The static file server: the site folder on 127.0.0.1, nothing outside it ----

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

function serve(root) {
  const server = http.createServer((request, response) => {
    let file;
    try {
      const pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      file = path.resolve(root, `.${pathname.endsWith('/') ? `${pathname}index.html` : pathname}`);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if ((request.method !== 'GET' && request.method !== 'HEAD') || !file.startsWith(root + path.sep)) {
      response.writeHead(request.method === 'GET' || request.method === 'HEAD' ? 403 : 405).end();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(request.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- The checks ----

const results = [];
function check(name, ok, detail = '') {
  results.push({ name, ok });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
}

async function main() {
  for (const file of ['index.html', 'burstify3.js', 'burstify3.wasm', 'burstify3.data']) {
    if (!fs.existsSync(path.join(options.site, file))) fail(`${options.site} has no ${file}: build it first (./web --build-only)`);
  }
  fs.mkdirSync(options.screens, { recursive: true });

  const server = await serve(path.resolve(options.site));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'burstify3-chromium-'));
  let context;
  const cleanUp = async () => {
    await context?.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  const limit = setTimeout(async () => {
    console.error(`browser test: gave up after ${RUN_LIMIT_MS / 1000} s`);
    await Promise.race([cleanUp(), sleep(5000)]);
    process.exit(1);
  }, RUN_LIMIT_MS);

  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM,
      args: CHROMIUM_ARGS,
      headless: true,
      viewport: VIEWPORT,
    });
    context.setDefaultTimeout(30_000);
    const page = context.pages()[0] ?? (await context.newPage());
    await play(page, url);
  } finally {
    clearTimeout(limit);
    await cleanUp();
  }
  const failed = results.filter((result) => !result.ok).length;
  console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
  return failed === 0;
}

async function play(page, url) {
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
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

  const canvasBox = await page.locator('#canvas').boundingBox();
  check('the canvas fills the window',
    canvasBox.width === VIEWPORT.width && canvasBox.height === VIEWPORT.height,
    `${canvasBox.width} x ${canvasBox.height}`);
  const fit = fitScreen(canvasBox.width, canvasBox.height);
  const toPage = (x, y) => [canvasBox.x + fit.x + x * fit.scale, canvasBox.y + fit.y + y * fit.scale];
  // The game takes one click per frame: wait for a frame to pass after each click.
  const click = async (x, y) => {
    await page.mouse.click(...toPage(x, y));
    const frames = await page.evaluate(() => Module.burstifyFrames);
    await page.waitForFunction((seen) => Module.burstifyFrames > seen, frames, { polling: 'raf' });
  };

  // Screenshots, decoded, with the page position of their top-left pixel; whole-page ones are kept.
  let shots = 0;
  const shoot = async (name) => {
    const png = await page.screenshot();
    fs.writeFileSync(path.join(options.screens, `${String(++shots).padStart(2, '0')}-${name}.png`), png);
    return { ...decodePng(png), x: 0, y: 0, png };
  };
  const shootUntil = (name, holds) => readUntil(() => shoot(name), holds);
  const shootArea = async (clip) => ({ ...decodePng(await page.screenshot({ clip })), x: clip.x, y: clip.y });
  // The page pixels of a rectangle of the game's screen.
  const pageRect = ([x0, y0, x1, y1]) => {
    const [left, top] = toPage(x0, y0).map(Math.round);
    const [right, bottom] = toPage(x1, y1).map(Math.round);
    return { left, top, right, bottom };
  };
  const rgb = (shot, x, y) => {
    const i = ((y - shot.y) * shot.width + (x - shot.x)) * 3;
    return [shot.pixels[i], shot.pixels[i + 1], shot.pixels[i + 2]];
  };
  const differs = (a, b, x, y) => {
    const [p, q] = [rgb(a, x, y), rgb(b, x, y)];
    return Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 60;
  };
  // Share of the pixels in a rectangle of the game's screen that changed clearly between two shots.
  const changed = (a, b, rect) => {
    const { left, top, right, bottom } = pageRect(rect);
    let count = 0;
    for (let y = top; y < bottom; ++y) {
      for (let x = left; x < right; ++x) count += differs(a, b, x, y) ? 1 : 0;
    }
    return count / ((right - left) * (bottom - top));
  };
  // Pixels in a rectangle of the screen dark enough to be the game's black text.
  const darkPixels = (shot, rect) => {
    const { left, top, right, bottom } = pageRect(rect);
    let count = 0;
    for (let y = top; y < bottom; ++y) {
      for (let x = left; x < right; ++x) count += rgb(shot, x, y).reduce((sum, c) => sum + c) < 150 ? 1 : 0;
    }
    return count;
  };
  const percent = (share) => `${(share * 100).toFixed(1)}% changed`;

  const PANEL = [52, 204, 972, 616];
  const PLAY_BUTTON = [720, 464, 920, 564];
  const MENU_BUTTONS = [252, 32, 972, 132];  // "High Scores", "Credits", "Exit"
  const LAUNCH_AREA = [100, 560, 930, 768];
  // The start of the combo text, between the boxes of columns 3 and 4 so that no box frame reaches it.
  const COMBO_TEXT = [436, 150, 460, 185];

  const menu = await shoot('menu');
  const bars = [[0, 0], [fit.x - 1, canvasBox.height - 1]].every(([x, y]) => rgb(menu, x, y).every((c) => c === 0));
  check('the screen is letterboxed between black bars', fit.x > 0 && bars, `bars ${fit.x} pixels wide`);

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

  // Alt+Enter: the browser's full screen and back, the canvas's pixels always those it is shown with.
  const canvasSize = () => page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return { fullscreen: Boolean(document.fullscreenElement), drawn: [canvas.width, canvas.height],
      shown: [canvas.clientWidth, canvas.clientHeight] };
  });
  const unstretched = (size) => size.drawn[0] === size.shown[0] && size.drawn[1] === size.shown[1];
  const canvasSizeWhen = (holds) => readUntil(canvasSize, holds);
  await page.keyboard.press('Alt+Enter');
  const full = await canvasSizeWhen((size) => size.fullscreen && unstretched(size));
  await page.keyboard.press('Alt+Enter');
  const windowed = await canvasSizeWhen((size) => !size.fullscreen && unstretched(size));
  check('Alt+Enter switches full screen without stretching the screen',
    full.fullscreen && !windowed.fullscreen && unstretched(full) && unstretched(windowed),
    JSON.stringify([full, windowed]));

  await click(152, 82);  // "Start Game"
  const rules = await shootUntil('rules', (shot) => changed(menu, shot, PLAY_BUTTON) > 0.2);
  check('"Start Game" shows the rules in the panel', changed(menu, rules, PANEL) > 0.005,
    percent(changed(menu, rules, PANEL)));
  check('"Start Game" shows the "Play!" button', changed(menu, rules, PLAY_BUTTON) > 0.2,
    percent(changed(menu, rules, PLAY_BUTTON)));

  await click(820, 514);  // "Play!"
  const playing = await shootUntil('play', (shot) => changed(rules, shot, MENU_BUTTONS) > 0.2);
  check('"Play!" leaves the menu for the play screen', changed(rules, playing, MENU_BUTTONS) > 0.2,
    percent(changed(rules, playing, MENU_BUTTONS)));

  await sleep(1000);
  const rockets = await shootUntil('rockets', (shot) => changed(playing, shot, LAUNCH_AREA) > 0.005);
  check('rockets rise from the bottom of the screen', changed(playing, rockets, LAUNCH_AREA) > 0.005,
    percent(changed(playing, rockets, LAUNCH_AREA)));

  // Aim at the boxes as a player would: find them against the empty play screen (a box's frame makes
  // whole rows across its column differ; a rocket or a spark is narrower) and click each one, before its
  // rocket arrives if we are quick enough. Rockets reaching clicked boxes burst; two in a row show the
  // combo, printed in black under the frame rate.
  const BOX_AREA = [0, 140, 1024, 460];  // the boxes and the combo text
  const area = pageRect(BOX_AREA);
  const areaClip = { x: area.left, y: area.top, width: area.right - area.left, height: area.bottom - area.top };
  const findBoxes = (shot) => {
    const boxes = [];
    for (let column = 1; column <= 7; ++column) {
      const { left, right } = pageRect([128 * column - 40, 0, 128 * column + 40, 0]);
      const rows = [];
      for (let y = area.top; y < area.bottom; ++y) {
        let count = 0;
        for (let x = left; x < right; ++x) count += differs(playing, shot, x, y) ? 1 : 0;
        if (count > 0.6 * (right - left)) rows.push(y);
      }
      if (rows.length > 0) {
        boxes.push([128 * column, ((rows[0] + rows[rows.length - 1]) / 2 - canvasBox.y - fit.y) / fit.scale]);
      }
    }
    return boxes;
  };
  const noCombo = darkPixels(rockets, COMBO_TEXT);
  let aimed = 0;
  let comboShown = false;
  // A minute at most: on a loaded machine the screenshots come slowly and many rockets pass their boxes
  // before the clicks land; the loop ends as soon as the combo shows.
  const playUntil = Date.now() + 60_000;
  while (!comboShown && Date.now() < playUntil) {
    const shot = await shootArea(areaClip);
    comboShown = darkPixels(shot, COMBO_TEXT) > noCombo + 30;
    const boxes = findBoxes(shot);
    for (const [x, y] of boxes) await click(x, y);
    aimed += boxes.length;
  }
  check('clicked boxes burst their rockets and the combo shows', comboShown, `${aimed} clicks on boxes`);
  const bursts = await shoot('bursts');
  if (options.saveScreenshot) {
    fs.mkdirSync(path.dirname(options.saveScreenshot), { recursive: true });
    fs.writeFileSync(options.saveScreenshot, bursts.png);
  }

  await click(45, 45);  // "E"
  const back = await shootUntil('back', (shot) => changed(bursts, shot, MENU_BUTTONS) > 0.2);
  check('"E" goes back to the menu', changed(bursts, back, MENU_BUTTONS) > 0.2,
    percent(changed(bursts, back, MENU_BUTTONS)));

  await page.mouse.click(...toPage(872, 82));  // "Exit": no frame follows
  await page.locator('#again').waitFor({ state: 'visible' });
  const stopped = await page.evaluate(() => Module.burstifyFrames);
  await sleep(500);
  check('"Exit" ends the game and the page offers to play again',
    (await page.evaluate(() => Module.burstifyFrames)) === stopped &&
      (await page.locator('#status').textContent()).includes('Thanks for playing'));
  await shoot('ended');

  await page.locator('#again').click();
  await page.waitForFunction(() => window.Module?.burstifyFrames > 10);
  const again = await shoot('again');
  check('"Play again" starts a new game', changed(menu, again, [52, 32, 972, 132]) < 0.2 &&
    !(await page.locator('#overlay').isVisible()));

  // The canvas follows the window when it changes size.
  await page.setViewportSize({ width: 1000, height: 700 });
  const resized = await canvasSizeWhen((size) => unstretched(size) && size.shown[0] === 1000);
  check('the canvas follows the window\'s size', unstretched(resized) && resized.shown[0] === 1000 &&
    resized.shown[1] === 700, JSON.stringify(resized));

  check('the page\'s console shows no errors', problems.length === 0, problems.slice(0, 5).join('; '));
}

main().then(
  (ok) => process.exit(ok ? 0 : 1),
  (error) => {
    console.error(`browser test: ${error.stack || error}`);
    process.exit(1);
  },
);
