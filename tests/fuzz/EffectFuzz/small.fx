uniform vec4 a[2];
vertex V { void main() { gl_Position = a[0]; } }
fragment F { void main() { FragColor = a[1]; } }
technique T { pass P { VertexShader = V; PixelShader = F; CullMode = None; } }
