package template

import (
	"io"
	"io/fs"
	std "text/template"
	"text/template/parse"
)

// Template is a text/template Template without the file-reading methods.
type Template struct{ t *std.Template }

func wrap(t *std.Template) *Template {
	if t == nil {
		return nil
	}
	return &Template{t}
}

func wrapErr(t *std.Template, err error) (*Template, error) { return wrap(t), err }

func unwrap(t *Template) *std.Template {
	if t == nil {
		return nil
	}
	return t.t
}

// New allocates a new, undefined template with the given name.
func New(name string) *Template { return wrap(std.New(name)) }

// Must panics when err is not nil, else returns t.
func Must(t *Template, err error) *Template {
	if err != nil {
		panic(err)
	}
	return t
}

// ParseFS parses templates from fsys (a file system the cell made itself; cells are not
// offered one over the disk).
func ParseFS(fsys fs.FS, patterns ...string) (*Template, error) {
	return wrapErr(std.ParseFS(fsys, patterns...))
}

func (t *Template) AddParseTree(name string, tree *parse.Tree) (*Template, error) {
	return wrapErr(t.t.AddParseTree(name, tree))
}
func (t *Template) Clone() (*Template, error)           { return wrapErr(t.t.Clone()) }
func (t *Template) DefinedTemplates() string            { return t.t.DefinedTemplates() }
func (t *Template) Delims(left, right string) *Template { t.t.Delims(left, right); return t }
func (t *Template) Execute(wr io.Writer, data any) error {
	return t.t.Execute(wr, data)
}
func (t *Template) ExecuteTemplate(wr io.Writer, name string, data any) error {
	return t.t.ExecuteTemplate(wr, name, data)
}
func (t *Template) Funcs(funcMap std.FuncMap) *Template { t.t.Funcs(funcMap); return t }
func (t *Template) Lookup(name string) *Template        { return wrap(unwrap(t).Lookup(name)) }
func (t *Template) Name() string                        { return t.t.Name() }
func (t *Template) New(name string) *Template           { return wrap(t.t.New(name)) }
func (t *Template) Option(opt ...string) *Template      { t.t.Option(opt...); return t }
func (t *Template) Parse(text string) (*Template, error) {
	if _, err := t.t.Parse(text); err != nil {
		return nil, err
	}
	return t, nil
}
func (t *Template) ParseFS(fsys fs.FS, patterns ...string) (*Template, error) {
	if _, err := t.t.ParseFS(fsys, patterns...); err != nil {
		return nil, err
	}
	return t, nil
}
func (t *Template) Templates() []*Template {
	all := t.t.Templates()
	out := make([]*Template, len(all))
	for i, x := range all {
		out[i] = wrap(x)
	}
	return out
}
