// A stand-in for the analytics collector on another origin, as a real one is: it answers the
// browser's CORS preflight, checks each body's HMAC signature and keeps the events it took.
const crypto = require("node:crypto");
const http = require("node:http");
const zlib = require("node:zlib");
const { listen } = require("./harness");

async function startCollector(gameKey, secretKey) {
  const events = [];
  const server = http.createServer((req, res) => {
    res.setHeader("Access-Control-Allow-Origin", "*");
    res.setHeader("Access-Control-Allow-Methods", "POST");
    res.setHeader("Access-Control-Allow-Headers", "Authorization, Content-Type, Content-Encoding");
    if (req.method === "OPTIONS") { res.writeHead(204); res.end(); return; }
    const chunks = [];
    req.on("data", (c) => chunks.push(c));
    req.on("end", () => {
      const body = Buffer.concat(chunks);
      const signature = crypto.createHmac("sha256", secretKey).update(body).digest("base64");
      if (req.headers.authorization !== signature) { res.writeHead(401); res.end(); return; }
      const json = JSON.parse(zlib.gunzipSync(body).toString());
      if (req.url === `/v2/${gameKey}/init`) {
        res.writeHead(200, { "Content-Type": "application/json" });
        res.end(JSON.stringify({ enabled: true, server_ts: Math.floor(Date.now() / 1000) }));
      } else if (req.url === `/v2/${gameKey}/events`) {
        events.push(...json);
        res.writeHead(200, { "Content-Type": "application/json" });
        res.end("{}");
      } else {
        res.writeHead(404);
        res.end();
      }
    });
  });
  const port = await listen(server);
  return { url: `http://127.0.0.1:${port}`, events, close: () => server.close() };
}

module.exports = { startCollector };
