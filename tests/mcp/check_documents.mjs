// Checks documents against the output schemas of the tools they came from.
//
//   node check_documents.mjs <checks.json>
//
// checks.json: {"schemas": {tool: outputSchema}, "documents": [{"tool", "document"}]}.
// A document fails when it does not fit, or when a member of its own is not
// described. Prints the failures as one JSON array.
import { readFileSync } from "node:fs";

import Ajv2020 from "ajv/dist/2020.js";

const { schemas, documents } = JSON.parse(readFileSync(process.argv[2], "utf8"));
const ajv = new Ajv2020({ strict: false, validateFormats: false });
const failures = [];
const validators = new Map();
for (const [tool, schema] of Object.entries(schemas)) {
  try {
    validators.set(tool, ajv.compile(schema));
  } catch (error) {
    failures.push(`${tool}: the output schema does not compile: ${error.message}`);
  }
}
for (const { tool, document } of documents) {
  const validate = validators.get(tool);
  if (!validate) failures.push(`${tool}: no output schema`);
  else if (!validate(document)) failures.push(`${tool}: ${ajv.errorsText(validate.errors)}`);
  for (const member of Object.keys(document))
    if (!(member in (schemas[tool]?.properties ?? {}))) failures.push(`${tool}: member ${member} is not described`);
}
process.stdout.write(JSON.stringify(failures) + "\n");
