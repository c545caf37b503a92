package protocol

// The checker and formatter service of Go cells (tovrelkit-helper gotools) answers numbered
// requests; every reply carries the number of its request, since replies may come in any
// order.

// ToolsRequest is one request to the checker and formatter: Op "check" reads Sources, Op
// "format" reads Code.
type ToolsRequest struct {
	ID      int64    `json:"id"`
	Op      string   `json:"op"`
	Sources []Source `json:"sources"`
	Code    string   `json:"code"`
}

// Source is one Go cell as the session remembers it.
type Source struct {
	ID   string `json:"id"`
	Code string `json:"code"`
}

// Diag is one diagnostic of the type checker, positioned in the cell.
type Diag struct {
	Line    int    `json:"line"`
	Column  int    `json:"column"`
	Message string `json:"message"`
	Soft    bool   `json:"soft"`
}

// CheckReply answers "check" with the diagnostics of the last source (never null).
type CheckReply struct {
	ID    int64  `json:"id"`
	Diags []Diag `json:"diags"`
}

// FormatReply answers "format": the formatted code, or the code unchanged and the reason it
// could not be formatted.
type FormatReply struct {
	ID    int64  `json:"id"`
	Code  string `json:"code"`
	Error string `json:"error"`
}

// FailReply answers a request the service could not handle at all (not decodable, an
// unknown op, an internal fault).
type FailReply struct {
	ID   int64  `json:"id"`
	Fail string `json:"fail"`
}
