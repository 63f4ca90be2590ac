unit Broken;
interface
const A = 1
