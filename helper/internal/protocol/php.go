package protocol

// The PHP runtime service (tovrelkit-helper php) answers numbered requests; every reply
// carries the number of its request, since replies may come in any order. An install sends
// progress lines before its reply.

// PHPRequest is one request: Op "status", "prepare", "install", "remove", or "run" with the
// work folder that holds cell.php and tovrel.db and the run's time limit.
type PHPRequest struct {
	ID        int64  `json:"id"`
	Op        string `json:"op"`
	WorkDir   string `json:"workDir,omitempty"`
	TimeoutMs int64  `json:"timeoutMs,omitempty"`
}

// PHPProgress reports the bytes of the module received so far during an install.
type PHPProgress struct {
	ID       int64 `json:"id"`
	Progress int64 `json:"progress"`
}

// PHPReply answers a request. Error is the failure's text ("php not installed" when a run
// finds no module). Installed answers "status".
type PHPReply struct {
	ID        int64         `json:"id"`
	Error     string        `json:"error,omitempty"`
	Installed bool          `json:"installed,omitempty"`
	Run       *PHPRunReport `json:"run,omitempty"`
}

// PHPRunReport is what happened in one run, without judging it: the output, whether the
// time limit ended it, the runtime's error when the module did not exit normally, and the
// first PHP error line found in the output.
type PHPRunReport struct {
	Output   string        `json:"output"`
	Cut      bool          `json:"cut,omitempty"`
	TimedOut bool          `json:"timedOut,omitempty"`
	Exit     string        `json:"exit,omitempty"`
	PHPError *PHPErrorLine `json:"phpError,omitempty"`
}

// PHPErrorLine is a "Parse error" or "Fatal error" line of PHP: its type, its message and
// the line in cell.php (saturated when too large to read).
type PHPErrorLine struct {
	Type    string `json:"type"`
	Message string `json:"message"`
	Line    int64  `json:"line"`
}
