package cellpkg

import "reflect"

// The interpreter builds the struct types of a cell with reflection, where an unexported
// field can only exist exported, as "X" + its name. The JSON encoder would show such fields;
// withoutRenamedFields gives a copy of a value whose struct types leave them out (keeping
// order and tags of the others), so Display shows what compiled Go would.

// withoutRenamedFields returns v itself when its type holds no renamed field, or when the
// type is recursive (which reflection cannot rebuild).
func withoutRenamedFields(v reflect.Value) reflect.Value {
	if !v.IsValid() {
		return v
	}
	clean, changed, ok := cleanType(v.Type(), map[reflect.Type]bool{})
	if !ok || !changed {
		return v
	}
	return copyInto(v, clean)
}

// cleanType gives t with renamed fields left out, whether that changed anything, and false
// when t is recursive.
func cleanType(t reflect.Type, visiting map[reflect.Type]bool) (reflect.Type, bool, bool) {
	if visiting[t] {
		return t, false, false
	}
	visiting[t] = true
	defer delete(visiting, t)
	switch t.Kind() {
	case reflect.Pointer:
		e, changed, ok := cleanType(t.Elem(), visiting)
		return reflect.PointerTo(e), changed, ok
	case reflect.Slice:
		e, changed, ok := cleanType(t.Elem(), visiting)
		return reflect.SliceOf(e), changed, ok
	case reflect.Array:
		e, changed, ok := cleanType(t.Elem(), visiting)
		return reflect.ArrayOf(t.Len(), e), changed, ok
	case reflect.Map:
		e, changed, ok := cleanType(t.Elem(), visiting)
		return reflect.MapOf(t.Key(), e), changed, ok
	case reflect.Struct:
		var fields []reflect.StructField
		changed := false
		for i := 0; i < t.NumField(); i++ {
			f := t.Field(i)
			if interpreterRenamed(t, f) {
				changed = true
				continue
			}
			if !f.IsExported() {
				// A compiled struct with unexported fields cannot be rebuilt; the JSON
				// encoder leaves those fields out anyway.
				return t, false, true
			}
			ft, c, ok := cleanType(f.Type, visiting)
			if !ok {
				return t, false, false
			}
			changed = changed || c
			f.Type = ft
			f.Index = nil
			f.Offset = 0
			fields = append(fields, f)
		}
		if !changed {
			return t, false, true
		}
		return reflect.StructOf(fields), true, true
	}
	return t, false, true
}

// copyInto copies v into a new value of type to, made by cleanType from v's type.
func copyInto(v reflect.Value, to reflect.Type) reflect.Value {
	if v.Type() == to {
		return v
	}
	out := reflect.New(to).Elem()
	switch v.Kind() {
	case reflect.Pointer:
		if !v.IsNil() {
			p := reflect.New(to.Elem())
			p.Elem().Set(copyInto(v.Elem(), to.Elem()))
			out.Set(p)
		}
	case reflect.Slice:
		if !v.IsNil() {
			s := reflect.MakeSlice(to, v.Len(), v.Len())
			for i := 0; i < v.Len(); i++ {
				s.Index(i).Set(copyInto(v.Index(i), to.Elem()))
			}
			out.Set(s)
		}
	case reflect.Array:
		for i := 0; i < v.Len(); i++ {
			out.Index(i).Set(copyInto(v.Index(i), to.Elem()))
		}
	case reflect.Map:
		if !v.IsNil() {
			m := reflect.MakeMapWithSize(to, v.Len())
			iter := v.MapRange()
			for iter.Next() {
				m.SetMapIndex(iter.Key(), copyInto(iter.Value(), to.Elem()))
			}
			out.Set(m)
		}
	case reflect.Struct:
		for i := 0; i < to.NumField(); i++ {
			f := to.Field(i)
			out.Field(i).Set(copyInto(v.FieldByName(f.Name), f.Type))
		}
	}
	return out
}
