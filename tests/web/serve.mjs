// What the browser test and the benchmark share: the site served by ./web's own server (tools/serve-web),
// and Debian's Chromium with the flags both need.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

export const CHROMIUM = '/usr/bin/chromium';
// No GPU here: WebGL comes from SwiftShader. Nothing of Chromium's own reaches out to the network.
export const CHROMIUM_ARGS = ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// Serves a site folder on a free port of 127.0.0.1; resolves to its address and a way to stop it.
export function serve(site) {
  const server = spawn('python3', [path.join(repo, 'tools/serve-web'), site, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let output = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`the server stopped (status ${code})`)));
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const found = /serving (http:\/\/\S+)/.exec(output);
      if (found) resolve({ url: found[1], stop: () => server.kill() });
    });
  });
}
