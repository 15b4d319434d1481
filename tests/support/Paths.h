#pragma once
// The build's asset and source folders. Defined in one file, so that a test compiles the
// same in any checkout.
namespace tt::testing {

const char* AssetsDir();
const char* SourceDir();

}  // namespace tt::testing
