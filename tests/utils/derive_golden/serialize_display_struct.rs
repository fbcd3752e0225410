struct A { a: u32, b: bool }
