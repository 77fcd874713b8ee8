// Raw HTTP/1.1 over a loopback socket, for what fetch() will not send: any Host header, absolute
// targets, lower-case methods, bodies of any size.
import net from 'node:net';

// Sends `head` (request line and headers, without the blank line) and `body`; resolves with the
// status, the headers (lower-case names) and the body as a Buffer once the server closes.
export function rawRequest(port, head, body = Buffer.alloc(0)) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('end', () => resolve(parseAnswer(Buffer.concat(chunks))));
    const text = head.includes('\r\nConnection:') ? head : `${head}\r\nConnection: close`;
    socket.write(`${text}\r\n\r\n`);
    if (body.length) socket.write(body);
  });
}

export function parseAnswer(bytes) {
  const split = bytes.indexOf('\r\n\r\n');
  const lines = bytes.subarray(0, split).toString('latin1').split('\r\n');
  const [, status] = lines[0].split(' ');
  const headers = {};
  for (const line of lines.slice(1)) {
    const colon = line.indexOf(':');
    headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
  }
  return { status: Number(status), headers, body: bytes.subarray(split + 4) };
}

// A GET with the right Host, through the raw socket.
export function get(server, target, extra = '') {
  return rawRequest(server.port, `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1:${server.port}${extra}`);
}
