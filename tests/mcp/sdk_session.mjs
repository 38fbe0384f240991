// Drives `quillmar mcp` with the official TypeScript SDK client, as an MCP
// client application would, and prints what it saw as one JSON document.
//
//   node sdk_session.mjs <quillmar binary> <plan.json>
//
// The plan is a list of steps: {"name", "arguments"} calls a tool,
// {"write": {"path", "content"}} writes a file between calls, {"raw": text}
// sends text the SDK would never send.
import { readFileSync, writeFileSync } from "node:fs";

import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import Ajv from "ajv";

const [binary, planFile] = process.argv.slice(2);
const plan = JSON.parse(readFileSync(planFile, "utf8"));

const transport = new StdioClientTransport({ command: binary, args: ["mcp"], env: process.env, stderr: "inherit" });
const client = new Client({ name: "quillmar-e2e", version: "1.0.0" });
const report = { errors: [], steps: [], invalidSchemas: [] };
client.onerror = (error) => report.errors.push(String(error?.message ?? error));

await client.connect(transport);
const server = transport._process;  // to read its exit status at the end
report.serverVersion = client.getServerVersion();

const { tools } = await client.listTools();
report.tools = tools;
const ajv = new Ajv({ strict: false });
for (const tool of tools) {
  try {
    ajv.compile(tool.inputSchema);
  } catch (error) {
    report.invalidSchemas.push(`${tool.name}: ${error.message}`);
  }
}

for (const step of plan) {
  if (step.write) {
    writeFileSync(step.write.path, step.write.content);
    report.steps.push({ written: step.write.path });
  } else if (step.raw !== undefined) {
    const before = report.errors.length;
    server.stdin.write(step.raw);
    const deadline = Date.now() + 5000;
    while (report.errors.length === before && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
    report.steps.push({ raw: step.raw, answer: report.errors.length > before ? report.errors.at(-1) : null });
  } else {
    report.steps.push(await client.callTool({ name: step.name, arguments: step.arguments ?? {} }));
  }
}

await client.close();  // ends the server's input
report.exitCode = server.exitCode;
process.stdout.write(JSON.stringify(report) + "\n");
