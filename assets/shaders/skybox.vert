// One triangle over the whole view at the far plane; the view ray is
// reconstructed from the inverse view-projection.
uniform mat4 u_InvViewProj;
out vec3 v_Dir;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = u_InvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = u_InvViewProj * vec4(p, 1.0, 1.0);
    v_Dir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
