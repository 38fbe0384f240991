// Drives `quillmar mcp` with raw JSON-RPC lines and checks every message the
// server writes against one protocol revision's schema.json; prints what it
// saw as one JSON document.
//
//   node raw_session.mjs <quillmar binary> <schema.json> <plan.json>
//
// The plan is a list of steps: {"send": message} writes one line and, for a
// request, waits for its answer (unless "await" is false); {"raw": text}
// writes text as it is; {"sleepMs": n} pauses. At the end the server's input
// is closed and the time it takes to exit is measured.
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";

import Ajv2020 from "ajv/dist/2020.js";

const [binary, schemaFile, planFile] = process.argv.slice(2);
const plan = JSON.parse(readFileSync(planFile, "utf8"));

const ajv = new Ajv2020({ strict: false, validateFormats: false, allErrors: false });
ajv.addSchema(JSON.parse(readFileSync(schemaFile, "utf8")), "mcp");
const definition = (name) => ajv.getSchema(`mcp#/$defs/${name}`);
const resultOf = {
  initialize: "InitializeResult",
  ping: "EmptyResult",
  "server/discover": "DiscoverResult",
  "tools/list": "ListToolsResult",
  "tools/call": "CallToolResult",
};

const report = { messages: [], invalid: [] };
const sent = new Map();  // id -> method
const outputSchemas = new Map();  // tool -> compiled output schema
const toolOf = new Map();  // id -> tool name of a tools/call

function check(validate, value, what) {
  if (validate && !validate(value)) report.invalid.push(`${what}: ${ajv.errorsText(validate.errors)}`);
}

function received(message) {
  report.messages.push(message);
  check(definition("JSONRPCMessage"), message, "message");
  const method = sent.get(message.id);
  if (message.error) {
    if (message.error.code === -32022 && definition("UnsupportedProtocolVersionError"))
      check(definition("UnsupportedProtocolVersionError"), message, "unsupported version error");
    return;
  }
  if (!method || !message.result) return;
  if (resultOf[method]) check(definition(resultOf[method]), message.result, `${method} result`);
  if (method === "tools/list") {
    for (const tool of message.result.tools ?? []) {
      if (!tool.outputSchema) continue;
      try {
        outputSchemas.set(tool.name, ajv.compile(tool.outputSchema));
      } catch (error) {
        report.invalid.push(`${tool.name} output schema: ${error.message}`);
      }
    }
  }
  const tool = toolOf.get(message.id);
  if (tool && message.result.structuredContent !== undefined)
    check(outputSchemas.get(tool), message.result.structuredContent, `${tool} structuredContent`);
}

const server = spawn(binary, ["mcp"], { stdio: ["pipe", "pipe", "pipe"] });
report.stderr = "";
server.stderr.on("data", (chunk) => (report.stderr += chunk.toString("utf8")));
const exited = new Promise((resolve) => server.on("exit", (code) => resolve(code)));
let pending = "";
const waiting = new Map();  // id -> resolve
server.stdout.on("data", (chunk) => {
  pending += chunk.toString("utf8");
  let end;
  while ((end = pending.indexOf("\n")) >= 0) {
    const line = pending.slice(0, end);
    pending = pending.slice(end + 1);
    let message;
    try {
      message = JSON.parse(line);
    } catch {
      report.invalid.push(`not JSON: ${line}`);
      continue;
    }
    received(message);
    waiting.get(message.id)?.();
  }
});

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Resolves when the answer to `id` has arrived, or after ten seconds.
function answerTo(id) {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, 10000);
    waiting.set(id, () => {
      clearTimeout(timer);
      resolve();
    });
  });
}
for (const step of plan) {
  if (step.sleepMs !== undefined) {
    await pause(step.sleepMs);
  } else if (step.raw !== undefined) {
    server.stdin.write(step.raw);
  } else {
    const message = step.send;
    const isRequest = message.id !== undefined && message.method !== undefined;
    if (isRequest) sent.set(message.id, message.method);
    if (isRequest && message.method === "tools/call") toolOf.set(message.id, message.params?.name);
    const answered = isRequest && step.await !== false ? answerTo(message.id) : null;
    server.stdin.write(JSON.stringify(message) + "\n");
    if (answered) await answered;
  }
}

const closedAt = Date.now();
server.stdin.end();
report.exitCode = await exited;
report.msToExit = Date.now() - closedAt;
process.stdout.write(JSON.stringify(report) + "\n");
