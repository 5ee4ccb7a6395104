// Validates glTF binaries with the official validator (npm: gltf-validator) and prints one
// line per file: "PATH errors=N warnings=N", then each error and warning as "  CODE POINTER
// MESSAGE". Exits 1 when any file has an error or a warning, 2 when the validator is missing.
//   node tools/gltfcheck/validate.js FILE.glb...
// The validator is looked up beside this script (scripts/setup installs it there) or on
// NODE_PATH.
const fs = require("fs");
const path = require("path");
let validator;
try {
    validator = require(path.join(__dirname, "node_modules", "gltf-validator"));
} catch (e) {
    try {
        validator = require("gltf-validator");
    } catch (e2) {
        console.error("validate.js: gltf-validator is not installed; run scripts/setup");
        process.exit(2);
    }
}

async function main(files) {
    let bad = 0;
    for (const file of files) {
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
            uri: file,
            maxIssues: 0,
            externalResourceFunction: (uri) =>
                Promise.resolve(new Uint8Array(fs.readFileSync(path.resolve(path.dirname(file), uri)))),
        });
        const issues = report.issues;
        console.log(`${file} errors=${issues.numErrors} warnings=${issues.numWarnings}`);
        for (const m of issues.messages)
            if (m.severity <= 1) console.log(`  ${m.code} ${m.pointer || ""} ${m.message}`);
        if (issues.numErrors || issues.numWarnings) bad++;
    }
    process.exit(bad ? 1 : 0);
}
main(process.argv.slice(2)).catch((e) => {
    console.error("validate.js: " + e);
    process.exit(2);
});
