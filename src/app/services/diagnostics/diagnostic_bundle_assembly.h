#pragma once

struct DiagnosticBundleRequest;
class QString;

// Gathers the sources into one archive with "MANIFEST.txt" first and writes
// it under the request's name, replacing an earlier file there; answers its
// path. Runs on whatever thread calls it and touches only the request and
// the file system. Raises `DiagnosticBundleException` for a refused archive
// and `FileSystemError` when a file cannot be read or written.
[[nodiscard]] QString assembleDiagnosticBundle(const DiagnosticBundleRequest& request);
