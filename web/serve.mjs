#!/usr/bin/env node
// A small static file server for the web version of Bus Workshop, in plain
// Node.js: the built page, game and assets from one folder, gzipped when the
// browser accepts it, never anything outside that folder.
//
//   node web/serve.mjs [--root DIR] [--port N] [--host H] [--max-age S] [--log]
//
// DIR defaults to build-web/ next to this file's folder, N to 8080 (0 picks
// a free port), H to 127.0.0.1. Once listening it prints
// "serving DIR on http://HOST:PORT/" (with the real port).
//
// Files go out with "Cache-Control: no-cache" (every load asks again, handy
// while developing), or with --max-age S as an ordinary web host sends them,
// "public, max-age=S", which lets the browser keep them S seconds. --log
// prints one line per answer, "request {JSON}" with the method, path,
// status and the body's bytes as sent: what crossed the network.
import { createServer } from 'node:http';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const gzip = promisify(zlib.gzip);

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};
// Already compressed: sent as they are.
const STORED = new Set(['.png', '.ico']);

function usage() {
  return 'usage: node serve.mjs [--root DIR] [--port N] [--host H] [--max-age S] [--log]\n';
}

function parseArgs(argv) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const options = { root: path.resolve(here, '..', 'build-web'), port: 8080, host: '127.0.0.1', maxAge: null, log: false };
  for (let i = 0; i < argv.length; i += 1) {
    const arg = argv[i];
    if (arg === '-h' || arg === '--help') {
      process.stdout.write(usage());
      process.exit(0);
    }
    if (arg === '--log') {
      options.log = true;
      continue;
    }
    const value = argv[i + 1];
    const problem = !['--root', '--port', '--host', '--max-age'].includes(arg) ? `unknown option "${arg}"`
      : value === undefined ? `${arg} needs a value` : '';
    if (problem) {
      process.stderr.write(`serve: ${problem}\n${usage()}`);
      process.exit(2);
    }
    i += 1;
    if (arg === '--root') options.root = path.resolve(value);
    if (arg === '--host') options.host = value;
    if (arg === '--max-age') {
      if (!/^\d+$/.test(value)) {
        process.stderr.write(`serve: --max-age needs a whole number of seconds, not "${value}"\n`);
        process.exit(2);
      }
      options.maxAge = Number(value);
    }
    if (arg === '--port') {
      const port = Number(value);
      if (!/^\d+$/.test(value) || port > 65535) {
        process.stderr.write(`serve: --port needs a number from 0 to 65535, not "${value}"\n`);
        process.exit(2);
      }
      options.port = port;
    }
  }
  return options;
}

// Compressed bodies, kept while the file is unchanged: path -> { stamp, body }
// (body null for a file that gzip does not make smaller).
const gzipped = new Map();

async function gzippedBody(file, stat) {
  const stamp = `${stat.size}-${stat.mtimeMs}`;
  const known = gzipped.get(file);
  if (known && known.stamp === stamp) return known.body;
  const raw = await fs.readFile(file);
  const packed = await gzip(raw, { level: 6 });
  // Data that does not shrink goes as it is.
  const body = packed.length < raw.length ? packed : null;
  gzipped.set(file, { stamp, body });
  return body;
}

function acceptsGzip(request) {
  const header = String(request.headers['accept-encoding'] || '');
  return header.split(',').some((part) => {
    const [name, ...params] = part.trim().split(';');
    if (name.trim().toLowerCase() !== 'gzip') return false;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return !q || Number(q.slice(2)) > 0;
  });
}

// Whether child lies within parent (or is it).
function within(parent, child) {
  const relative = path.relative(parent, child);
  return relative !== '..' && !relative.startsWith('..' + path.sep) && !path.isAbsolute(relative);
}

// The file a request names, or an HTTP status when there is none to give.
async function resolveFile(root, realRoot, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return { status: 400 };
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return { status: 400 };
  if (decoded.split('/').includes('..')) return { status: 403 };
  let file = path.resolve(root, '.' + decoded);
  if (!within(root, file)) return { status: 403 };
  let stat;
  try {
    stat = await fs.stat(file);
    if (stat.isDirectory()) {
      file = path.join(file, 'index.html');
      stat = await fs.stat(file);
    }
    // A link inside the folder must not lead out of it.
    if (!within(realRoot, await fs.realpath(file))) return { status: 403 };
  } catch {
    return { status: 404 };
  }
  if (!stat.isFile()) return { status: 404 };
  return { file, stat };
}

function sendStatus(response, status) {
  const text = { 400: 'Bad request', 403: 'Forbidden', 404: 'Not found', 405: 'Method not allowed' }[status];
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-cache' });
  response.end(`${status} ${text}\n`);
}

// One line per answer with --log: what crossed the network.
function logAnswer(options, request, status, bytes) {
  if (!options.log) return;
  const line = { method: request.method, path: (request.url || '/').split('?')[0], status, bytes };
  process.stdout.write(`request ${JSON.stringify(line)}\n`);
}

async function handle(options, realRoot, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.setHeader('Allow', 'GET, HEAD');
    sendStatus(response, 405);
    logAnswer(options, request, 405, 0);
    return;
  }
  const urlPath = (request.url || '/').split('?')[0].split('#')[0];
  const found = await resolveFile(options.root, realRoot, urlPath);
  if (!found.file) {
    sendStatus(response, found.status);
    logAnswer(options, request, found.status, 0);
    return;
  }
  const { file, stat } = found;
  const extension = path.extname(file).toLowerCase();
  const headers = {
    'Content-Type': TYPES[extension] || 'application/octet-stream',
    'Cache-Control': options.maxAge === null ? 'no-cache' : `public, max-age=${options.maxAge}`,
    'Last-Modified': stat.mtime.toUTCString(),
    ETag: `W/"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`,
    'X-Content-Type-Options': 'nosniff',
    Vary: 'Accept-Encoding',
  };
  const since = Date.parse(String(request.headers['if-modified-since'] || ''));
  const unchanged = request.headers['if-none-match']
    ? request.headers['if-none-match'] === headers.ETag
    : !Number.isNaN(since) && Math.floor(stat.mtimeMs / 1000) * 1000 <= since;
  if (unchanged) {
    response.writeHead(304, headers);
    response.end();
    logAnswer(options, request, 304, 0);
    return;
  }
  let body = !STORED.has(extension) && acceptsGzip(request) ? await gzippedBody(file, stat) : null;
  if (body) headers['Content-Encoding'] = 'gzip';
  else body = await fs.readFile(file);
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
  logAnswer(options, request, 200, request.method === 'HEAD' ? 0 : body.length);
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  let realRoot;
  try {
    if (!(await fs.stat(options.root)).isDirectory()) throw new Error('not a folder');
    realRoot = await fs.realpath(options.root);
  } catch {
    process.stderr.write(`serve: ${options.root} is not a folder (build it with: bash scripts/build-web)\n`);
    process.exit(2);
  }

  const server = createServer((request, response) => {
    handle(options, realRoot, request, response).catch((error) => {
      process.stderr.write(`serve: ${request.url}: ${error.message}\n`);
      if (!response.headersSent) response.writeHead(500, { 'Content-Type': 'text/plain; charset=utf-8' });
      response.end('500 Server error\n');
    });
  });
  server.on('error', (error) => {
    process.stderr.write(`serve: cannot listen on ${options.host}:${options.port}: ${error.message}\n`);
    process.exit(1);
  });
  server.listen(options.port, options.host, () => {
    const { port } = server.address();
    const host = options.host.includes(':') ? `[${options.host}]` : options.host;
    process.stdout.write(`serving ${options.root} on http://${host}:${port}/\n`);
  });

  const stop = () => {
    server.close(() => process.exit(0));
    server.closeAllConnections();
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

main();
