// Reads an OTLP/JSON ExportTraceServiceRequest with the protobuf types that
// OpenTelemetry JS generates from the OTLP .proto files, encodes it to the
// binary wire format and decodes it again. Prints, as one JSON object:
//   problem      what the types' verifier refused in the message, or null
//   bytes        the size of the binary request
//   differences  where the decoded request differs from the input: a member
//                the types do not know, or a value of the wrong kind, is lost
//                on the way and shows here
//   spans        each decoded span, flattened for comparisons
import { createRequire } from 'node:module'
import { readFileSync } from 'node:fs'

const require = createRequire(import.meta.url)
const root = require('@opentelemetry/otlp-transformer/build/src/generated/root.js')
const Request = root.opentelemetry.proto.collector.trace.v1.ExportTraceServiceRequest

const idKeys = new Set(['traceId', 'spanId', 'parentSpanId'])

// OTLP/JSON writes trace and span IDs as hex; the protobuf JSON mapping the
// types read has bytes as base64.
function mapIds(value, convert) {
  if (Array.isArray(value)) return value.map(v => mapIds(v, convert))
  if (value === null || typeof value !== 'object') return value
  const out = {}
  for (const [key, member] of Object.entries(value))
    out[key] = idKeys.has(key) && typeof member === 'string' ? convert(member) : mapIds(member, convert)
  return out
}

function hexToBytes(hex) {
  if (!/^([0-9a-fA-F]{2})*$/.test(hex)) throw new Error(`not hex: ${hex}`)
  return Buffer.from(hex, 'hex')
}

// An absent repeated member and an empty one are the same message.
function differences(expected, actual, path, found) {
  if (found.length >= 20) return
  const empty = v => v === undefined || (Array.isArray(v) && v.length === 0)
  if (empty(expected) && empty(actual)) return
  if (Array.isArray(expected) && Array.isArray(actual)) {
    if (expected.length !== actual.length) found.push(`${path}: ${expected.length} elements, decoded ${actual.length}`)
    else expected.forEach((e, i) => differences(e, actual[i], `${path}[${i}]`, found))
    return
  }
  if (expected && actual && typeof expected === 'object' && typeof actual === 'object') {
    for (const key of new Set([...Object.keys(expected), ...Object.keys(actual)]))
      differences(expected[key], actual[key], `${path}.${key}`, found)
    return
  }
  if (expected !== actual) found.push(`${path}: ${JSON.stringify(expected)}, decoded ${JSON.stringify(actual)}`)
}

function flatValue(value) {
  if (value === undefined) return null
  if ('stringValue' in value) return value.stringValue
  if ('boolValue' in value) return value.boolValue
  if ('intValue' in value) return `int:${value.intValue}`
  if ('doubleValue' in value) return value.doubleValue
  if ('arrayValue' in value) return (value.arrayValue.values || []).map(flatValue)
  if ('kvlistValue' in value) return Object.fromEntries((value.kvlistValue.values || []).map(kv => [kv.key, flatValue(kv.value)]))
  return null
}

const attributes = list => Object.fromEntries((list || []).map(kv => [kv.key, flatValue(kv.value)]))

const input = JSON.parse(readFileSync(process.argv[2], 'utf8'))
const converted = mapIds(input, hexToBytes)
const message = Request.fromObject(converted)
const problem = Request.verify(message)
const bytes = Request.encode(message).finish()
const decoded = Request.toObject(Request.decode(bytes), { longs: String, enums: Number, bytes: String })
const decodedHex = mapIds(decoded, base64 => Buffer.from(base64, 'base64').toString('hex'))

const found = []
differences(input, decodedHex, '', found)

const spans = []
for (const resourceSpans of decodedHex.resourceSpans || [])
  for (const scopeSpans of resourceSpans.scopeSpans || [])
    for (const span of scopeSpans.spans || [])
      spans.push({
        service: attributes(resourceSpans.resource && resourceSpans.resource.attributes)['service.name'],
        scope: scopeSpans.scope && scopeSpans.scope.name,
        traceId: span.traceId,
        spanId: span.spanId,
        parentSpanId: span.parentSpanId || '',
        name: span.name,
        kind: span.kind,
        start: span.startTimeUnixNano,
        end: span.endTimeUnixNano,
        attributes: attributes(span.attributes),
        events: (span.events || []).map(e => ({ name: e.name, time: e.timeUnixNano, attributes: attributes(e.attributes) })),
        links: (span.links || []).map(l => l.spanId),
        status: span.status ? { code: span.status.code || 0, message: span.status.message || '' } : null,
      })

process.stdout.write(JSON.stringify({ problem, bytes: bytes.length, differences: found, spans }) + '\n')
