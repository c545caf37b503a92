package protocol

// The library service (tovrelkit-helper libs) answers numbered requests, like the checker
// and formatter; every reply carries the number of its request, since replies may come in
// any order. An operation's own failure is the reply's Error, the text the user sees; a
// request the service cannot handle at all gets a FailReply.

// LibsRequest is one request to the library service: Op "latest" reads Name (an npm package
// name) and asks the registry for its latest version; Op "bundle" reads Spec and builds that
// library into one ES module from the CDN.
type LibsRequest struct {
	ID   int64    `json:"id"`
	Op   string   `json:"op"`
	Name string   `json:"name,omitempty"`
	Spec *LibSpec `json:"spec,omitempty"`
}

// LibSpec is one library: an npm package name (possibly scoped), the version as the
// document pins it, and a path inside the package that is empty or begins with "/".
type LibSpec struct {
	Name    string `json:"name"`
	Version string `json:"version"`
	Subpath string `json:"subpath"`
}

// LibsReply answers "latest" with Version and "bundle" with Module (the module's text), or
// either with Error.
type LibsReply struct {
	ID      int64  `json:"id"`
	Version string `json:"version,omitempty"`
	Module  string `json:"module,omitempty"`
	Error   string `json:"error,omitempty"`
}
