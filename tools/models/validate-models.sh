#!/bin/bash
# Runs the glTF validator (the npm package gltf-validator, installed into a scratch folder) over
# every checked-in model; fails when any model has an error. Warnings and infos are listed.
#   tools/models/validate-models.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm install --silent --no-audit --no-fund gltf-validator >/dev/null)
cat >"$work/check.js" <<'JS'
const validator = require('gltf-validator');
const fs = require('fs');
(async () => {
    let failed = 0;
    for (const file of process.argv.slice(2)) {
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)));
        const i = report.issues;
        console.log(`${file}: ${i.numErrors} errors, ${i.numWarnings} warnings, ${i.numInfos} infos`);
        for (const m of i.messages.filter(m => m.severity === 0).slice(0, 5))
            console.log(`  ${m.code} ${m.pointer || ''}: ${m.message}`);
        if (i.numErrors) failed++;
    }
    process.exit(failed ? 1 : 0);
})();
JS
cd "$work" && node check.js "$root"/content/packs/*/models/*.glb
