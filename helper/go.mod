module tovrelkit/helper

go 1.26

require (
	github.com/evanw/esbuild v0.28.2
	github.com/traefik/yaegi v0.16.1
)

require golang.org/x/sys v0.0.0-20220715151400-c0bba94af5f8 // indirect
